/*
 * Fills every field with a constant, so all AppInfo instances hold the same values.
 */
#include "AppInfo.h"

AppInfo::AppInfo()
    : shortName ("QLX"),
      version ("1.0.0"),
      makerNameNoSpace ("CorvaneAudio"),
      screenFraction (0.74f),
      aspectRatio (1.226667f),
      menuBarFraction (0.08f),
      minWidth (500.0f),
      maxWidth (1600.0f)
{}
