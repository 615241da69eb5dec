/*
 * Fills the hero registry with one entry per character id, pairing the id with what runnerKind
 * yields for the matching class.
 */
#include "actors/heroes/CharacterKinds.h"

#include "actors/heroes/CharacterHorizontalRunning.h"
#include "actors/heroes/CharacterVerticalRunning.h"
#include "actors/heroes/CharacterFalling.h"
#include "actors/heroes/CharacterStanding.h"
#include "actors/heroes/CharacterHorizontalEcobike.h"
#include "actors/heroes/CharacterVerticalEcobike.h"
#include "actors/heroes/CharacterVerticalDownRunning.h"
#include "actors/heroes/CharacterVerticalDownEcobike.h"
#include "state/VyrCharacterManager.h"

void CharacterKinds::registerAll() {
    // The id must agree with what the class returns from getCharacterType(), since the pairing is
    // written by hand and nothing here compares the two.
    VyrCharacterManager::registerCharacter(CharacterNS::HORIZONTAL_RUNNING, AbstractCharacter::runnerKind<CharacterHorizontalRunning>());
    VyrCharacterManager::registerCharacter(CharacterNS::VERTICAL_RUNNING, AbstractCharacter::runnerKind<CharacterVerticalRunning>());
    VyrCharacterManager::registerCharacter(CharacterNS::FALLING, AbstractCharacter::runnerKind<CharacterFalling>());
    VyrCharacterManager::registerCharacter(CharacterNS::STANDING, AbstractCharacter::runnerKind<CharacterStanding>());
    VyrCharacterManager::registerCharacter(CharacterNS::HORIZONTAL_ECOBIKE, AbstractCharacter::runnerKind<CharacterHorizontalEcobike>());
    VyrCharacterManager::registerCharacter(CharacterNS::VERTICAL_ECOBIKE, AbstractCharacter::runnerKind<CharacterVerticalEcobike>());
    // The downward runner inherits its movement from CharacterVerticalRunning but still needs an
    // entry of its own, because the registry is keyed by id and not by base class.
    VyrCharacterManager::registerCharacter(CharacterNS::VERTICAL_DOWN_RUNNING, AbstractCharacter::runnerKind<CharacterVerticalDownRunning>());
    VyrCharacterManager::registerCharacter(CharacterNS::VERTICAL_DOWN_ECOBIKE, AbstractCharacter::runnerKind<CharacterVerticalDownEcobike>());
}
