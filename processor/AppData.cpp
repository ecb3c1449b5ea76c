/*
 * Copies each AppInfo field into this AppData, overwriting it; a field added to both classes must
 * also be copied here.
 */
#include "AppData.h"

void AppData::fillFrom (const AppInfo& info)
{
    shortName = info.shortName;
    version = info.version;
    makerNameNoSpace = info.makerNameNoSpace;
    screenFraction = info.screenFraction;
    aspectRatio = info.aspectRatio;
    menuBarFraction = info.menuBarFraction;
    minWidth = info.minWidth;
    maxWidth = info.maxWidth;
}
