/*
 * Hides the held gem shop screen on closing and forgets it without deleting it; closing again does
 * nothing.
 */
#include "Manager/GGemShopManager.h"

#include "Layer/GBaseLayer.h"

GGemShopManager::GGemShopManager() = default;
GGemShopManager::~GGemShopManager() = default;

void GGemShopManager::Tick(float) {}

void GGemShopManager::OpenGemShopLayer(GBaseLayer*) {}

void GGemShopManager::CloseGemShopLayer() {
    if (!gemShopLayer) return;
    gemShopLayer->SetShown(false);
    gemShopLayer = nullptr;
}
