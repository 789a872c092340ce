// Everything of the engine layer in one include.
#pragma once

#include "gx/assets.h"
#include "gx/core.h"
#include "gx/data.h"
#include "gx/draw.h"
#include "gx/node.h"
#include "gx/pacer.h"
#include "gx/puppet.h"
#include "gx/runner.h"
#include "gx/sound.h"
#include "gx/ui.h"
