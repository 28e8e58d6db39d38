#include "WindowLevel.h"

#include <array>
#include <atomic>
#include <utility>

namespace WindowLevel {

namespace {

std::atomic<int> lookups{0};

// The platform's keys, in table order.
enum Key {
    minimumKey = 1,
    desktopKey = 2,
    backstopMenuKey = 3,
    draggingKey = 12,
    maximumKey = 14,
    overlayKey = 15,
    helpKey = 16,
    utilityKey = 17,
    desktopIconKey = 18,
    cursorKey = 19,
    assistiveTechHighKey = 20,
};

constexpr std::array<std::pair<int, int>, 11> table{{
    {minimumKey, -2147483643},
    {desktopKey, -2147483623},
    {backstopMenuKey, -20},
    {draggingKey, 500},
    {maximumKey, 2147483631},
    {overlayKey, 102},
    {helpKey, 200},
    {utilityKey, 19},
    {desktopIconKey, -2147483603},
    {cursorKey, 2147483630},
    {assistiveTechHighKey, 1500},
}};

struct Levels {
    int desktop = levelForKey(desktopKey);
    int desktopIcon = levelForKey(desktopIconKey);
    int backstopMenu = levelForKey(backstopMenuKey);
    int dragging = levelForKey(draggingKey);
    int overlay = levelForKey(overlayKey);
    int help = levelForKey(helpKey);
    int utility = levelForKey(utilityKey);
    int assistiveTechHigh = levelForKey(assistiveTechHighKey);
    int cursor = levelForKey(cursorKey);
    int minimum = levelForKey(minimumKey);
    int maximum = levelForKey(maximumKey);
};

const Levels& levels()
{
    static const Levels made = [] {
        ++lookups;
        return Levels();
    }();
    return made;
}

} // namespace

int levelForKey(int key)
{
    for (const auto& [tableKey, level] : table) {
        if (tableKey == key) {
            return level;
        }
    }
    return 0;
}

int lookupCount()
{
    return lookups;
}

int desktop()
{
    return levels().desktop;
}
int desktopIcon()
{
    return levels().desktopIcon;
}
int backstopMenu()
{
    return levels().backstopMenu;
}
int dragging()
{
    return levels().dragging;
}
int overlay()
{
    return levels().overlay;
}
int help()
{
    return levels().help;
}
int utility()
{
    return levels().utility;
}
int assistiveTechHigh()
{
    return levels().assistiveTechHigh;
}
int cursor()
{
    return levels().cursor;
}
int minimum()
{
    return levels().minimum;
}
int maximum()
{
    return levels().maximum;
}

} // namespace WindowLevel
