#pragma once

#include <QString>

// Media generated at build time by tests/fixtures (never committed).
namespace Fixtures {

// Absolute path of the generated fixture `name`, e.g. "hevc-main10.mov".
QString path(const QString& name);

} // namespace Fixtures
