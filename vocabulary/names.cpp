// Name tests shared by the Scripts.
#include "vocabulary/names.h"
