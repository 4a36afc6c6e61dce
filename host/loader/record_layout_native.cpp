// The native layout copies each record out whole as the frame's struct, and
// turns its pointers into addresses.
#include <cstddef>

#include "record_layout.h"

namespace host {
namespace {

// Takes a function pointer or a data pointer alike, since the pointee type is deduced. The step
// through uintptr_t gives the pointer's bits as an unsigned number, which is then converted to the
// address type the readers share.
template <class Routine>
RecordAddress A(Routine* routine) {
    return static_cast<RecordAddress>(reinterpret_cast<std::uintptr_t>(routine));
}

// Each method copies a whole record into a local struct, so a record that the source cannot give
// in full yields nullopt or false, not half-filled fields. Offsets and sizes come from the
// compiler, so this layout follows the width of the host build.
class Native final : public RecordLayout {
public:
    std::size_t PointerSize() const override { return sizeof(void*); }

    std::optional<RecordAddress> Pointer(const RecordSource& source, RecordAddress at) const override {
        // This reads the pointer stored at `at`, not what it points to. A stored NULL is a
        // successful read, so callers must tell it apart from nullopt: the first ends a list, the
        // second means that the data ran out.
        const auto pointer = source.Copy<const void*>(at);
        if (!pointer) return std::nullopt;
        return A(*pointer);
    }

    std::optional<LinkageView> Linkage(const RecordSource& source, RecordAddress at) const override {
        const auto head = source.Copy<gauge::ModuleLinkage>(at);
        if (!head) return std::nullopt;
        // The gauge list is given as its address in the source, not in the local copy, which is
        // gone when this returns. The reader walks it from there, one pointer at a time.
        return LinkageView{.module_id = head->module_id,
                           .module_init = A(head->module_init),
                           .module_deinit = A(head->module_deinit),
                           .gauges = at + offsetof(gauge::ModuleLinkage, gauges)};
    }

    std::size_t ImportSize() const override { return sizeof(gauge::ImportEntry); }
    std::optional<ImportView> Import(const RecordSource& source, RecordAddress at) const override {
        const auto entry = source.Copy<gauge::ImportEntry>(at);
        if (!entry) return std::nullopt;
        return ImportView{.id = entry->id, .pointer = A(entry->pointer)};
    }

    std::optional<HeaderView> Header(const RecordSource& source, RecordAddress at) const override {
        const auto header = source.Copy<gauge::GaugeHeader>(at);
        if (!header) return std::nullopt;
        // The routines must stand in the order of kGaugeRoutineNames, because the reader pairs the
        // two by index when it names a faulty routine.
        return HeaderView{.version = header->version,
                          .name = A(header->name),
                          .elements = A(header->elements),
                          .routines = {A(header->query), A(header->install), A(header->initialize), A(header->update), A(header->generate),
                                       A(header->draw), A(header->kill)}};
    }

    std::optional<ElementView> ElementHeader(const RecordSource& source, RecordAddress at) const override {
        const auto header = source.Copy<gauge::ElementHeader>(at);
        if (!header) return std::nullopt;
        // Fields that belong to one kind of element keep their zero defaults here until
        // ElementBody fills them.
        return ElementView{.kind = header->kind,
                           .bitmap_id = header->bitmap_id,
                           .position = header->position,
                           .offset = header->offset,
                           .gauge = A(header->gauge),
                           .children = A(header->children),
                           .failures = A(header->failures),
                           .image_flags = header->image_flags};
    }

    // A size of 0 is the signal for an unknown kind, and the tree walk stops at such an element. A
    // kind added here needs its case in ElementBody too.
    std::size_t ElementSize(std::uint32_t kind) const override {
        switch (kind) {
            case gauge::kStaticImage: return sizeof(gauge::StaticImageElement);
            case gauge::kNeedle: return sizeof(gauge::NeedleElement);
            case gauge::kIcon: return sizeof(gauge::IconElement);
            case gauge::kMovingImage: return sizeof(gauge::MovingImageElement);
            default: return 0;
        }
    }

    // Relies on `element.kind` from an earlier ElementHeader call. The record is copied again from
    // its start, but only the fields of its kind are stored, so the header fields stay as they
    // were. On failure nothing in `element` changes.
    bool ElementBody(const RecordSource& source, RecordAddress at, ElementView& element) const override {
        switch (element.kind) {
            // A static image adds no field to the view, so it is enough to know that the whole
            // record lies in the source.
            case gauge::kStaticImage: return source.Holds(at, sizeof(gauge::StaticImageElement));
            case gauge::kNeedle: {
                const auto needle = source.Copy<gauge::NeedleElement>(at);
                if (!needle) return false;
                element.value_callback = A(needle->value_callback);
                element.tip = needle->tip;
                element.scale = A(needle->scale);
                element.scale_size = needle->scale_size;
                return true;
            }
            case gauge::kIcon: {
                const auto icon = source.Copy<gauge::IconElement>(at);
                if (!icon) return false;
                element.value_callback = A(icon->value_callback);
                element.mode = icon->mode;
                element.picture_count = icon->picture_count;
                return true;
            }
            case gauge::kMovingImage: {
                const auto image = source.Copy<gauge::MovingImageElement>(at);
                if (!image) return false;
                element.value_callback = A(image->value_callback);
                element.min_value = image->min_value;
                element.max_value = image->max_value;
                return true;
            }
            default: return false;
        }
    }

    std::size_t FailureSize() const override { return sizeof(gauge::FailureRecord); }
    std::optional<FailureView> Failure(const RecordSource& source, RecordAddress at) const override {
        const auto record = source.Copy<gauge::FailureRecord>(at);
        if (!record) return std::nullopt;
        return FailureView{.key = record->key, .action = record->action};
    }

    // The step from one scale point to the next, so it has to be the full struct size with any
    // padding.
    std::size_t ScalePointSize() const override { return sizeof(gauge::NonlinearityPoint); }
    std::optional<ScalePointView> ScalePoint(const RecordSource& source, RecordAddress at) const override {
        const auto point = source.Copy<gauge::NonlinearityPoint>(at);
        if (!point) return std::nullopt;
        return ScalePointView{.x = point->x, .y = point->y, .value = point->value};
    }

    std::size_t MouseRectSize() const override { return sizeof(gauge::MouseRect); }
    std::optional<MouseRectView> MouseRect(const RecordSource& source, RecordAddress at) const override {
        const auto rect = source.Copy<gauge::MouseRect>(at);
        if (!rect) return std::nullopt;
        return MouseRectView{.kind = rect->kind, .box = rect->box, .cursor = rect->cursor, .mouse_flags = rect->mouse_flags, .callback = A(rect->callback)};
    }
};

}  // namespace

const RecordLayout& NativeLayout() {
    // Built on the first call and kept until the program ends, so a reader may hold the reference.
    // The layout has no state, so all callers can share it.
    static const Native layout;
    return layout;
}

}  // namespace host
