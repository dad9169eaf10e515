// What the C interface's two files (capi.cpp, capi_many.cpp) share: the
// options and the pressure as the caller gives them, read into the layer's.
#ifndef ZYR_AH_APP_CAPI_H
#define ZYR_AH_APP_CAPI_H

#include <cstdint>

#include "app/state.h"
#include "app/zyr_app.h"

namespace zyr::app::capi {

// The unit kind of a quantity (any id: fraction for none).
units::Kind kind_of_quantity(int32_t q);

// The layer's options of the caller's (null: SI, checked).
Options options_of(const zyr_app_options *o);

// The pressure (Pa) and the altitude it came from (m, NaN if none) of p in
// the options' units.
void pressure_of(double p, const zyr_app_options *o, const units::Units &u, double &pa, double &z);

}  // namespace zyr::app::capi

#endif
