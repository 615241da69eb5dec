#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace engine {
class Node;
class Scene;
}  // namespace engine

/// What the all-screens walk checks of a screen's layout beside its texts: a tutorial's lit hole
/// shows the control it points at, drawn and clear of the tutorial's own speaker and bubble; a
/// card or a popup's panel lies wholly inside the window. It also opens the screens whose faults
/// of that kind only show once the player has gone some way into them.
class AllScreensLayoutChecks {
public:
    /// One finding: the check ("spotlight-undrawn", "spotlight-covered", "spotlight-outside",
    /// "card-outside") and the object it names.
    using Finding = std::pair<std::string, std::string>;
    /// Looks at the running scene's texts under a node, as the walk's own looks do.
    using Looker = std::function<void(const std::string& id, engine::Node* root)>;
    /// Lets the running scene play the frames, drawn at their end.
    using Settler = std::function<void(int frames)>;

    /// The faults of the screen under `root`, in window points.
    static std::vector<Finding> findings(engine::Node* root);

    /// The island as the player opens it, the same island on every run.
    static engine::Scene* islandPage();
    /// The island's own tutorials, in the order a player meets them.
    static std::vector<int> islandTutorials();
    /// The island with the player where it opens tutorial `type` over itself.
    static engine::Scene* islandTutorialPage(int type);
    /// Looks at each step of the tutorial the island opened.
    static void lookAtIslandTutorial(int type, const Looker& look, const Settler& settle);
    /// The page before the island as a prestige opens it.
    static engine::Scene* prestigeCompletePage();
    /// Takes that page to its choice, lets LATER open the prestige tutorial and looks at each of
    /// its steps.
    static void lookAtPrestigeTutorial(const Looker& look, const Settler& settle);
    /// Looks at the screen, then at each step of the tutorial it opened over itself, if any.
    static void lookAtWithTutorial(const std::string& id, const Looker& look, const Settler& settle);
    /// Looks at the island close up with the card open of an item just under the HUD's top bar.
    static void lookAtTopItemCard(const Looker& look, const Settler& settle);

private:
    static void stepThrough(const std::string& id, engine::Node* host, const Looker& look, const Settler& settle);
};
