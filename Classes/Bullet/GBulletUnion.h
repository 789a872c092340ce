// An emitter: a frame-driven machine bound to one firing plane that fires volleys of one bullet kind.
#pragma once

#include <string>
#include <vector>

#include <gx/gx.h>

class GBaseObj;
class GBaseBullet;

class GBulletUnion {
  public:
    GBulletUnion() = default;
    virtual ~GBulletUnion() = default;
    // Room for any shot's texture name, made once: a recycled emitter keeps it (for emitters made ahead).
    void MakeNameRoom() { textureName.reserve(64); }
    virtual void Tick(float dt);

    bool InitData(int type, int index, float speed, int atk, gx::Pt offset, float startAngle, int interval,
                  int count, int delay, gx::Pt stepOffset, float angleStep, float speedStep, int burstGap,
                  bool spin, float accel, int accelFrames);
    void ResetCurData();
    // Back to the state of a new emitter (no owner, no data), keeping the buffers of its texture name and
    // curve: the registry keeps removed emitters and takes them again for the next spawn.
    void Recycle();
    void SetBezierPath4(gx::Pt start, gx::Pt end, gx::Pt c1, gx::Pt c2, int n);
    void SetBezierPath3(gx::Pt start, gx::Pt end, gx::Pt c, int n);
    bool CanCreateBullet();
    bool CreateBullet();
    void SetNextPointByDegree(GBaseBullet* b, gx::Pt spawn);
    void RotateBySelf(GBaseBullet* b);
    void SetTextureScale(GBaseBullet* b);
    bool CheckTextureHighLight(GBaseBullet* b);

    GBaseObj* GetOwner() const { return owner; }
    void SetOwner(GBaseObj* o) { owner = o; }
    int GetType() const { return type; }
    int GetIndex() const { return index; }
    const std::string& GetTextureName() const { return textureName; }
    int GetAtk() const { return atk; }
    float GetSpeed() const { return speed; }
    int GetCooldown() const { return cooldown; }
    int GetShotIndex() const { return shotIndex; }
    int GetDelay() const { return delay; }
    void SetCurveRow(int row) { curveRow = row; }
    int GetCurveRow() const { return curveRow; }
    void SetBezierSeek(bool on) { bezierSeek = on; }
    void SetTextureScaleValue(float s) { textureScale = s; }
    float GetTextureScaleValue() const { return textureScale; }
    const std::vector<gx::Pt>& GetBezierPath() const { return bezierPath; }
    // Set by the registry when it removes the emitter during its own pass.
    bool IsRemoved() const { return removed; }
    void MarkRemoved() { removed = true; }

  private:
    GBaseObj* owner = nullptr;
    int type = 0;
    int index = 0;
    float speed = 0;
    std::string textureName;
    int atk = 0;
    gx::Pt offset;
    float startAngle = 0;
    int interval = 0;
    int count = 0;
    gx::Pt stepOffset;
    float angleStep = 0;
    float speedStep = 0;
    int burstGap = 0;
    int cooldown = 0;
    int shotIndex = 0;
    int delay = 0;
    bool spin = false;
    float accel = 0;
    int accelFrames = 0;
    int curveRow = -1;
    std::vector<gx::Pt> bezierPath;
    bool bezierSeek = false;
    float textureScale = 1.0f;
    bool removed = false;
};

// Normalises an angle in degrees into [0, 360], keeping positive multiples of 360 at 360.
float NormaliseBulletAngle(float a);
// The aim point of a bullet leaving `from` at `deg` (clockwise from up), two screen heights away vertically.
gx::Pt AimPointByDegree(gx::Pt from, float deg, float screenH);
