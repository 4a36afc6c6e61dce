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

template <f64 (*Value)(ModuleVar*)>
struct HostEntry<Value> {
    static f64 GAUGE_CALL Call(ModuleVar* var) {
        const DoubleArithmetic arithmetic;
        f64 value = Value(var);
        DoubleArithmetic::Finish(value);
        return value;
    }
};

template <s32 (*Click)(ClickPoint*, u32)>
struct HostEntry<Click> {
    static s32 GAUGE_CALL Call(ClickPoint* point, u32 action) {
        const DoubleArithmetic arithmetic;
        s32 result = Click(point, action);
        DoubleArithmetic::Finish(result);
        return result;
    }
};

template <auto Routine>
inline constexpr auto Callback = &HostEntry<Routine>::Call;

}  // namespace gauge
