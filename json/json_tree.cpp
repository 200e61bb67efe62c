#include "json_tree.h"

#include "arena.h"
#include "base/error.h"

#include <cstring>
#include <new>
#include <utility>

namespace json {

namespace {

// Literals hold nothing, so one immutable node of each kind serves every tree.
TJSONValue* const kNoValue = nullptr;

} // namespace

std::u16string TJSONValue::Value() const {
    switch (kind_) {
    case JSONKind::String:
    case JSONKind::Number:
        return std::u16string(static_cast<const TJSONString*>(this)->Text());
    case JSONKind::True:
        return u"true";
    case JSONKind::False:
        return u"false";
    case JSONKind::Null:
        return u"null";
    case JSONKind::Object:
    case JSONKind::Array:
        break;
    }
    // Reached for objects and arrays, which break out of the switch.
    return {};
}

TJSONObject* TJSONValue::AsObject() {
    return kind_ == JSONKind::Object ? static_cast<TJSONObject*>(this) : nullptr;
}

const TJSONObject* TJSONValue::AsObject() const {
    return kind_ == JSONKind::Object ? static_cast<const TJSONObject*>(this) : nullptr;
}

const TJSONValue* TJSONObject::FirstValue(std::u16string_view name) const {
    for (const TJSONPair& pair : Pairs()) {
        if (pair.Name() == name) {
            return pair.JsonValue;
        }
    }
    return nullptr;
}

TJSONValue* TJSONObject::FirstValue(std::u16string_view name) {
    return const_cast<TJSONValue*>(std::as_const(*this).FirstValue(name));
}

TJSONArray* TJSONValue::AsArray() {
    return kind_ == JSONKind::Array ? static_cast<TJSONArray*>(this) : nullptr;
}

const TJSONArray* TJSONValue::AsArray() const {
    return kind_ == JSONKind::Array ? static_cast<const TJSONArray*>(this) : nullptr;
}

const TJSONString* TJSONValue::AsString() const {
    return kind_ == JSONKind::String || kind_ == JSONKind::Number ? static_cast<const TJSONString*>(this) : nullptr;
}

// Defined here because unique_ptr needs the complete Arena type to destroy it, and the header only
// declares it.
TJSONDocument::TJSONDocument() = default;
TJSONDocument::~TJSONDocument() = default;
// Clearing the source's root leaves it an empty document; a plain pointer copy would still point
// into the arena it gave up.
TJSONDocument::TJSONDocument(TJSONDocument&& other) noexcept
    : arena_(std::move(other.arena_)), root_(std::exchange(other.root_, kNoValue)) {}

TJSONDocument& TJSONDocument::operator=(TJSONDocument&& other) noexcept {
    if (this != &other) {
        // Frees this document's former arena, so pointers to its old nodes dangle from here on.
        arena_ = std::move(other.arena_);
        root_ = std::exchange(other.root_, kNoValue);
    }
    return *this;
}

Arena& TJSONDocument::Storage() {
    if (!arena_) {
        arena_ = std::make_unique<Arena>();
    }
    return *arena_;
}

// Text() looks for the characters sizeof(TJSONString) bytes after the node, so a field added to
// TJSONNumber would overlap them.
static_assert(sizeof(TJSONNumber) == sizeof(TJSONString), "a number's text follows it as a string's does");
static_assert(alignof(TJSONString) >= alignof(char16_t));

TJSONString* TJSONDocument::NewString(std::u16string_view text) {
    void* storage = Storage().Allocate(sizeof(TJSONString) + text.size() * sizeof(char16_t), alignof(TJSONString));
    // An empty view may have a null data pointer, which memcpy must not get even for zero bytes.
    if (!text.empty()) {
        std::memcpy(static_cast<std::byte*>(storage) + sizeof(TJSONString), text.data(),
                    text.size() * sizeof(char16_t));
    }
    return MakeString(storage, static_cast<std::uint32_t>(text.size()));
}

// Constructs only the node header; the characters already written behind it stay untouched.
TJSONString* TJSONDocument::MakeString(void* storage, std::uint32_t length) {
    return new (storage) TJSONString(JSONKind::String, length);
}

TJSONNumber* TJSONDocument::MakeNumber(void* storage, std::uint32_t length) {
    return new (storage) TJSONNumber(length);
}

// Keeps the pairs pointer without copying the array.
TJSONObject* TJSONDocument::MakeObject(TJSONPair* pairs, std::uint32_t count) {
    void* node = Storage().Allocate(sizeof(TJSONObject), alignof(TJSONObject));
    return new (node) TJSONObject(pairs, count);
}

TJSONArray* TJSONDocument::MakeArray(TJSONValue** items, std::uint32_t count) {
    void* node = Storage().Allocate(sizeof(TJSONArray), alignof(TJSONArray));
    return new (node) TJSONArray(items, count);
}

TJSONValue* TJSONDocument::TrueValue() {
    static TJSONTrue value;
    return &value;
}

TJSONValue* TJSONDocument::FalseValue() {
    static TJSONFalse value;
    return &value;
}

TJSONValue* TJSONDocument::NullValue() {
    static TJSONNull value;
    return &value;
}

std::size_t TJSONDocument::AllocatedBytes() const {
    return arena_ ? arena_->AllocatedBytes() : 0;
}

// The pair stores the bare pointer, so newValue must live as long as the pair's document: a string
// from its own NewString does.
void ReplacePairValue(TJSONPair& pair, TJSONValue* newValue) {
    if (newValue != nullptr) {
        pair.JsonValue = newValue;
    }
}

// A root of [1] throws, while an empty document returns nullptr, so callers still need a null
// check.
TJSONObject* RequireObject(const TJSONDocument& document) {
    TJSONValue* root = document.Root();
    if (root == nullptr) {
        return nullptr;
    }
    if (root->Kind() != JSONKind::Object) {
        throw base::Error(u"Invalid class typecast");
    }
    return static_cast<TJSONObject*>(root);
}

} // namespace json
