#pragma once
// The one error type of the data layer: the provider's or parser's message.
#include <QString>
#include <stdexcept>

namespace platform::data {

class DataError : public std::runtime_error {
public:
    explicit DataError(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const { return message_; }

private:
    QString message_;
};

} // namespace platform::data
