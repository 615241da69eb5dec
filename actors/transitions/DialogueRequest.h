#pragma once

#include <string>

#include "scenes/pages/PageId.h"

/// What an opener leaves for the dialogue page: the clip to play and the page after it. The values
/// live here, below the battle and the screens that open the dialogue; `VyrDialoguePage` inherits
/// them, so they keep its names (`VyrDialoguePage::NEXT_PAGE`).
struct DialogueRequest {
    /// The dialogue clip's layout name, without ".zip".
    static std::string DIALOGUE;
    /// The page after the dialogue: empty for the battle, "pop" for the scene below.
    static PageId NEXT_PAGE;
};
