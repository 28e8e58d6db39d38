#pragma once

// libmpv is opened on first use instead of at start: it brings some eighty libraries of its own, which
// a program that shows no video yet has no need to load. The library's functions are defined here as
// calls into the opened library; before it opens, and when it cannot be opened, they fail as the
// library would on a missing handle.
namespace MpvLibrary {

// Opens libmpv if it is not open yet; false when it cannot be opened (a message is logged once).
bool open();

} // namespace MpvLibrary
