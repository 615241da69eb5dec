#pragma once

/// The eight hero-runner classes and their registration with the hero registry at start-up.
class CharacterKinds {
public:
    static void registerAll();
};
