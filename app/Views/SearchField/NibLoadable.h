#pragma once

// Marks a view class whose instances come from a QML file named after the class, in the application's
// module, instead of from its constructor. No class of the application adopts it yet.
struct NibLoadable {};
