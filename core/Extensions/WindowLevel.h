#pragma once

// Named window levels of the platform's level table. Every level but belowDesktop comes from one
// lookup of the whole table, made once on first use, from any thread.
namespace WindowLevel {

// One less than the desktop level; a plain constant.
constexpr int belowDesktop = -2147483624;

int desktop();
int desktopIcon();
int backstopMenu();
int dragging();
int overlay();
int help();
int utility();
int assistiveTechHigh();
int cursor();
int minimum();
int maximum();

// The platform's level for one key of its table (0 for an unknown key).
int levelForKey(int key);
// How many times the table has been looked up; for tests.
int lookupCount();

} // namespace WindowLevel
