// Keeps the gem shop screen while it is open. The game never opens one; the gem counter's refresh
// therefore finds no screen.
#pragma once

#include "Common/GSingleton.h"
#include "gx/core.h"

class GBaseLayer;

class GGemShopManager : public gx::Counted {
  public:
    static constexpr int kTeardownOrder = eTeardownGemShopManager;

    GGemShopManager();
    virtual void Tick(float dt);

    void OpenGemShopLayer(GBaseLayer* owner);  // does nothing
    void CloseGemShopLayer();
    GBaseLayer* GetGemShopLayer() const { return gemShopLayer; }

  protected:
    ~GGemShopManager() override;

  private:
    GBaseLayer* gemShopLayer = nullptr;  // not owned
};
