#pragma once

#include "platform/platform.h"

class QQmlEngine;

namespace orvanta::app {

// The whole start-up sequence; returns the process exit status.
int run(int &argc, char **argv);

// Makes the Orvanta QML module, fonts and image loading available to an
// engine; used by the program and by the tests that load real QML.
void prepareEngine(QQmlEngine &engine);
void registerResources();

// Gives the preferences store the path provider's application-data folder.
platform::Registration preferencesStoreRegistration();

} // namespace orvanta::app
