// How the records name a module's value and mouse callbacks. A module writes
// each as a plain routine of its own,
//   f64 Value(ModuleVar* var)                  value callback
//   s32 Click(ClickPoint* point, u32 action)   mouse callback
// and its records name Callback<Value> and Callback<Click>: the routine in the
// host's calling convention, computing in doubles while it runs.
#pragma once

#include "double_arithmetic.h"
#include "records.h"

namespace gauge {

template <auto Routine>
struct HostEntry;

template <class Result, class... Arguments, Result (*Routine)(Arguments...)>
struct HostEntry<Routine> {
    static Result GAUGE_CALL Call(Arguments... arguments) {
        const DoubleArithmetic arithmetic;
        Result result = Routine(arguments...);
        DoubleArithmetic::Finish(result);
        return result;
    }
};

template <auto Routine>
inline constexpr auto Callback = &HostEntry<Routine>::Call;

}  // namespace gauge
