// The engine sample scene: one screen that uses every kind of drawing the engine has (rotated, tinted,
// mirrored, additive and highlighted pictures, a rotated sheet cell, a Chinese caption, a layout with
// buttons, a gauge, digits, a clipped scroller and an entry field, a skeletal animation, particles).
// Its content is made in code and put into the asset overlay under "sample/", so it needs no files.
#pragma once

#include <string>

#include "gx/gx.h"

namespace sample {

// Puts the sample's images, sheet, puppet, particles and layout into the asset overlay (once).
void InstallSampleAssets();
// The sample stage (deferred; attach or start it).
gx::Stage* BuildSampleStage();
// An application object that starts the sample stage (one per process, owned here).
gx::AppHooks* CreateSampleApp();

// Where things are, in design points (tests look at these regions of a screenshot).
struct Region {
    const char* name;
    gx::Box box;
};
const std::vector<Region>& SampleRegions();

// A PNG of RGBA pixels (top row first); used for the sample's images.
std::string EncodePng(int w, int h, const std::vector<uint8_t>& rgba);

}  // namespace sample
