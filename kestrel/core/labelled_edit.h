#pragma once
// A labelled edit: an edit with its caption label above it or on its left.
#include <QLineEdit>
#include <QRect>
#include <QString>

class QLabel;

enum class LabelAt { Above, Left };

// Creates the edit at `geometry` in `parent` and its label; the label's object name is the
// edit's + "Label".
QLineEdit* MakeLabelledEdit(QWidget* parent, const QString& name, const QRect& geometry, const QString& label,
                            const QString& hint, LabelAt at = LabelAt::Above);
// The caption label of an edit made by MakeLabelledEdit.
QLabel* EditLabel(QLineEdit* edit);
