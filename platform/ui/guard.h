#pragma once
// The handler guard: an error that a handler does not catch ends the handler and is
// shown in the default error box; no exception reaches Qt's event loop.
#include <QString>
#include <exception>
#include <functional>
#include <utility>

namespace platform::ui {

// The text of an error as the default error box shows it.
QString ErrorText(std::exception_ptr e);

// Runs fn; on any exception shows the error box. Returns false when fn threw.
bool Guarded(const std::function<void()>& fn);

// Wraps a handler for connect(): Guard([this]{ ... }) or Guard([this](int i){ ... }).
template <typename F>
auto Guard(F fn)
{
    return [fn = std::move(fn)](auto&&... args) {
        Guarded([&] { fn(std::forward<decltype(args)>(args)...); });
    };
}

} // namespace platform::ui
