#pragma once

class Preferences;

// The main application's standard domain: the running bundle's identifier.
Preferences& standardPreferences();
