#pragma once

#include <string>

/// A player for the battle benches, in a fresh temporary folder: the five heroes unlocked at the
/// given level (0: levels 30 to 70), the run at the given stage, data, layouts and images read from the built
/// package, every actor class registered, the clock fixed and saves dropped.
void setUpBattleBenchPlayer(double stage, long heroLevel = 0);
