#pragma once
// Every control class of the layer, for windows that place many kinds.
#include "platform/BitmapImage.h"
#include "platform/ComCtrls.h"
#include "platform/ExtCtrls.h"
#include "platform/Form.h"
#include "platform/Menus.h"
#include "platform/ScrollBox.h"
#include "platform/StdCtrls.h"
#include "platform/Timer.h"
