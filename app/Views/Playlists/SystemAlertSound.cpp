#include "SystemAlertSound.h"

#include <QApplication>

void SystemAlertSound::play()
{
    QApplication::beep();
}
