// Pickups on the battle field: gems and the weapon level-up. Each lives in a pool entry with its own
// sprite, made once and recycled.
#pragma once

#include <gx/gx.h>

class GBaseObj;

class GBaseItem {
  public:
    GBaseItem();
    virtual ~GBaseItem();
    virtual void Tick(float dt);
    virtual void SetDead(bool on);
    virtual bool IsDead() const;
    // Stops the sprite's actions and takes it out of the scene.
    virtual void RemoveTextureNode();

    void Init();
    void InitForUsed() { employed = false; }
    void StartUsed() {
        employed = true;
        Init();
    }
    bool IsEmployed() const { return employed; }
    // Stops the sprite's animation and gives it to the drop registry's shelf for the next entry.
    void GiveLoopBack();
    void SetItemType(int t) { itemType = t; }
    int GetItemType() const { return itemType; }
    void SetTextureNode(gx::Visual* node) {
        if (node) textureNode = node;
    }
    gx::Visual* GetTextureNode() const { return textureNode.get(); }
    void SetSpeed(float x, float y) {
        speedX = x;
        speedY = y;
    }
    float GetSpeedX() const { return speedX; }
    float GetSpeedY() const { return speedY; }
    void SetTime(int t) { time = t; }
    int GetTime() const { return time; }
    // Picked up when the item lies in twice the player's hit box.
    void CheckCrash();

  protected:
    // Puts the sprite under `parent` at a world point and starts the animation of the item's type.
    bool Place(gx::Visual* parent, gx::Pt world);
    gx::Tween* Loop();

    int itemType = -1;
    gx::Ptr<gx::Visual> textureNode;  // kept for the entry's life
    // The endless animation of the entry's type, taken from the drop registry's shelf when placed and
    // given back with the entry (a recycled gem of the same type starts its own again).
    gx::Ptr<gx::Tween> loop;
    const void* loopBook = nullptr;  // the flipbook it was made from
    int loopType = -1;
    float speedX = 0, speedY = 0;
    int time = 0;
    bool dead = false;
    bool employed = false;
};

class GItemGem : public GBaseItem {
  public:
    // Nothing without a parent or for a type outside 0 … 3; spread ≥ 1.
    static GItemGem* Create(gx::Visual* parent, GBaseObj* owner, gx::Pt world, int type, int spread,
                            int value);
    void AddToList();
    void RemoveFromList() {}
    void SetDead(bool on) override { GBaseItem::SetDead(on); }
    bool IsDead() const override { return GBaseItem::IsDead(); }
    int GetValue() const { return value; }
    void SetValue(int v) { value = v; }

  private:
    int value = 0;
};

class GItemBullet : public GBaseItem {
  public:
    // The level-up item at the owner's world position; null without parent or owner, or for another type.
    static GItemBullet* Create(gx::Visual* parent, GBaseObj* owner, int type);
    void AddToList();
    void RemoveFromList() {}
};
