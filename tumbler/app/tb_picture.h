#pragma once
// The program picture of the main window.
#include <QPixmap>

QPixmap TumblerPicture(int width, int height);
