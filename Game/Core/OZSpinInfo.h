#pragma once

#include "Code/Data/OZInfo.h"

/// One prize of the chest game, an entry of the info file "SpinItems". The
/// records are loaded; the chest game reads their values itself.
class OZSpinInfo : public OZInfo {};
