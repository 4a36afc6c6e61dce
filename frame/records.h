// The static records a gauge module hands its host. Fields follow one another
// in this order with no gaps; pointers take the platform's width, every other
// field keeps its own. layout_checks.h pins sizes and offsets per pointer width.
#pragma once

#include "abi.h"

namespace gauge {

#pragma pack(push, 4)

struct ModuleVar;
struct GaugeHeader;
struct ElementHeader;

// Result: the value the element shows. Argument: the element's own var.
using ValueCallback = f64(GAUGE_CALL*)(ModuleVar* var);

// The host passes the address of the click point and the mouse action bits.
struct ClickPoint {
    s32 x;
    s32 y;
};
using MouseCallback = s32(GAUGE_CALL*)(ClickPoint* point, u32 mouse_action);

using ModuleRoutine = void(GAUGE_CALL*)();
using InstallRoutine = void(GAUGE_CALL*)(ResourceHandle resources);
using GenerateRoutine = void(GAUGE_CALL*)(u32 phase);

// One host variable, bound by token or by name.
struct ModuleVar {
    u32 token;
    void* value_ptr;  // set by the host for a variable bound by name; NULL when unbound
    u32 var_type;
    f64 value;        // 8 bytes as of the last refresh; a BCD figure lives in the first four
    f64 old_value;
};

struct ImportEntry {
    u32 id;
    void* pointer;
};

// The id of the ImportTable entry in which the host stores its service table.
inline constexpr u32 kPanelServicesImportId = 0x0F;
// Linkage.module_id of every module.
inline constexpr u32 kModuleId = 0x13;
// GaugeHeader.version of every gauge.
inline constexpr u32 kGaugeHeaderVersion = 0x262;

struct ModuleLinkage {
    u32 module_id;
    ModuleRoutine module_init;
    ModuleRoutine module_deinit;
    u32 reserved[3];
    GaugeHeader* gauges[2];  // one gauge, then NULL
};

struct GaugeHeader {
    u32 version;
    const char* name;
    ElementHeader** elements;  // NULL-terminated; the background alone
    ModuleRoutine query;
    InstallRoutine install;
    ModuleRoutine initialize;
    ModuleRoutine update;
    GenerateRoutine generate;
    ModuleRoutine draw;
    ModuleRoutine kill;
    u32 reserved_11;
    u32 nominal_width;
    u32 reserved_13_22[10];
};

struct PixelPoint {
    s32 x;
    s32 y;
};

struct PixelSize {
    s32 width;
    s32 height;
};

struct FailureRecord {
    u32 key;
    u32 action;
};

enum ElementKind : u32 {
    kStaticImage = 0,
    kNeedle = 1,
    kIcon = 4,
    kMovingImage = 5,
};

inline constexpr u32 kImageHidden = 0x40000000;

struct ElementHeader {
    u32 kind;
    u32 bitmap_id;
    PixelPoint position;  // gauge coordinates, at every depth of the tree
    PixelPoint second_point;
    PixelPoint offset;
    GaugeHeader* gauge;
    void* link;
    ElementHeader** children;  // NULL, or NULL-terminated
    FailureRecord* failures;   // NULL, or ended by a 0 key
    u32 image_flags;
    u32 reserved[2];
};

// What the host stores in a static image's `image` field: the size follows the first word.
struct ImageRecordHead {
    u32 flags;
    PixelSize size;
};

struct StaticImageElement {
    ElementHeader header;
    ImageRecordHead* image;
    u32 reserved[4];
};

struct IconElement {
    ElementHeader header;
    ModuleVar var;
    ValueCallback value_callback;
    u32 reserved_a[4];
    u32 mode;
    u32 picture_count;
    u32 reserved_b[4];
};

struct NonlinearityPoint {
    s32 x;
    s32 y;
    f64 value;
    f64 host_value;
};

struct NeedleElement {
    ElementHeader header;
    ModuleVar var;
    ValueCallback value_callback;
    u32 reserved[3];
    PixelPoint tip;
    NonlinearityPoint* scale;
    u32 scale_size;
    s32 host_setting;
    u32 host_work[25];
};

struct MovingImageElement {
    ElementHeader header;
    u32 sideways[13];
    ModuleVar var;
    ValueCallback value_callback;
    f64 min_value;
    f64 max_value;
    u32 host_work[21];
};

enum MouseRectKind : u32 {
    kMouseEnd = 0,
    kMouseParentBegin = 1,
    kMouseChild = 2,
    kMouseParentEnd = 3,
};

struct MouseBox {
    s32 x;
    s32 y;
    s32 width;
    s32 height;
};

// The mouse action the host reports for a press of the left button; an area
// takes a click when its mouse flags include this bit.
inline constexpr u32 kLeftButtonDown = 0x20000000;

struct MouseRect {
    u32 kind;
    MouseBox box;  // relative to the enclosing parent area
    s32 cursor;
    u32 help_id;
    u32 mouse_flags;
    u32 event_id;
    MouseCallback callback;
    void* user_data;
};

#pragma pack(pop)

}  // namespace gauge
