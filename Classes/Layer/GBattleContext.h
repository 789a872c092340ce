// The battle that runs now, as the other parts of the game reach it: the battle screen (its HUD and
// its pause and upgrade pop-ups) and the player plane.
//
// The battle screen opens its context when it is built and closes it when it is destroyed. The context
// answers only while that screen is the current main screen: outside a battle Current() is null and
// the static calls below answer null or false and do nothing.
#pragma once

class GMainLayer;
class GPauseLayer;
class GSelfPlane;
class GStrongLayer;

class GBattleContext {
  public:
    // The running battle's context; null outside a battle.
    static GBattleContext* Current();

    GMainLayer* Layer() const { return layer; }
    GSelfPlane* Player() const;
    GPauseLayer* Pause() const;     // the pause pop-up when it has been made, else null
    GStrongLayer* Upgrade() const;  // the upgrade pop-up when it has been made, else null

    // ---- the pop-ups of the running battle (nothing outside a battle)
    static bool PauseShown();
    static bool UpgradeShown();
    // An open pause or upgrade pop-up refreshes the displays named by `mask` (eUpdateInfo bits); the
    // battle screen refreshes its own HUD.
    static void UpdateInformation(int mask);

  private:
    friend class GMainLayer;
    explicit GBattleContext(GMainLayer* battle) : layer(battle) {}
    void Open();
    void Close();

    GMainLayer* layer;
};
