#pragma once
// What the settings dialogs take from the main window: the folder their files live in and the
// seam their message boxes and colour dialogs go through. The dialogs know nothing else of the
// window, which meets them only through those files.

#include "platform/Dialogs.h"

#include <QString>

struct DialogContext {
    QString settingsDirectory; // ends in '/', as TDedidErezar::SettingsDirectory gives it
    dedid::platform::Dialogs& dialogs;
};
