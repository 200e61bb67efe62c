#pragma once

// The value tree of a JSON document. Nodes live in an arena owned by their TJSONDocument and are
// released all together with it; a node never outlives its document.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace json {

enum class JSONKind : std::uint8_t { Object, Array, String, Number, True, False, Null };

class TJSONObject;
class TJSONArray;
class TJSONString;

// Common base of pairs and values.
class TJSONAncestor {};

class TJSONValue : public TJSONAncestor {
public:
    JSONKind Kind() const { return kind_; }

    // The value text: a string's text, a number's characters, "true", "false", "null", and the
    // empty text for an object or an array.
    std::u16string Value() const;

    // Checked downcasts: nullptr when the value is of another kind. AsString also gives numbers.
    TJSONObject* AsObject();
    const TJSONObject* AsObject() const;
    TJSONArray* AsArray();
    const TJSONArray* AsArray() const;
    const TJSONString* AsString() const;

protected:
    explicit TJSONValue(JSONKind kind) : kind_(kind) {}
    JSONKind kind_;
};

// The text follows the node in the same storage: one allocation, no pointer, no padding between.
class TJSONString : public TJSONValue {
public:
    // The text, escapes resolved (for a number: its characters as written).
    std::u16string_view Text() const { return {reinterpret_cast<const char16_t*>(this + 1), length_}; }

protected:
    TJSONString(JSONKind kind, std::uint32_t length) : TJSONValue(kind), length_(length) {}

private:
    friend class TJSONDocument;
    std::uint32_t length_;
};

class TJSONNumber : public TJSONString {
    friend class TJSONDocument;
    explicit TJSONNumber(std::uint32_t length) : TJSONString(JSONKind::Number, length) {}
};

class TJSONBool : public TJSONValue {
protected:
    using TJSONValue::TJSONValue;
};
class TJSONTrue : public TJSONBool {
    friend class TJSONDocument;
    TJSONTrue() : TJSONBool(JSONKind::True) {}
};
class TJSONFalse : public TJSONBool {
    friend class TJSONDocument;
    TJSONFalse() : TJSONBool(JSONKind::False) {}
};
class TJSONNull : public TJSONValue {
    friend class TJSONDocument;
    TJSONNull() : TJSONValue(JSONKind::Null) {}
};

// One member of an object: its name and its value.
class TJSONPair : public TJSONAncestor {
public:
    TJSONString* JsonString;
    TJSONValue* JsonValue;

    // The name's text.
    std::u16string_view Name() const { return JsonString->Text(); }
};

class TJSONObject : public TJSONValue {
public:
    std::size_t Count() const { return count_; }
    std::span<TJSONPair> Pairs() { return {pairs_, count_}; }
    std::span<const TJSONPair> Pairs() const { return {pairs_, count_}; }

    // The value of the first pair named exactly `name` (names may repeat: the first one counts);
    // nullptr when there is none, or it has no value.
    const TJSONValue* FirstValue(std::u16string_view name) const;
    TJSONValue* FirstValue(std::u16string_view name);

private:
    friend class TJSONDocument;
    TJSONObject(TJSONPair* pairs, std::uint32_t count) : TJSONValue(JSONKind::Object), count_(count), pairs_(pairs) {}
    std::uint32_t count_;
    TJSONPair* pairs_;
};

class TJSONArray : public TJSONValue {
public:
    std::size_t Count() const { return count_; }
    std::span<TJSONValue* const> Items() const { return {items_, count_}; }

private:
    friend class TJSONDocument;
    TJSONArray(TJSONValue** items, std::uint32_t count) : TJSONValue(JSONKind::Array), count_(count), items_(items) {}
    std::uint32_t count_;
    TJSONValue** items_;
};

class Arena;

// Owns a parsed tree. An empty document (no root) is what parsing gives for text that is not JSON.
class TJSONDocument {
public:
    TJSONDocument();
    ~TJSONDocument();
    TJSONDocument(TJSONDocument&&) noexcept;
    TJSONDocument& operator=(TJSONDocument&&) noexcept;

    explicit operator bool() const { return root_ != nullptr; }
    TJSONValue* Root() const { return root_; }

    // A new string value owned by this document, for replacing a pair's value.
    TJSONString* NewString(std::u16string_view text);

    // Bytes the tree's storage holds, for measuring.
    std::size_t AllocatedBytes() const;

private:
    friend class Parser;

    // Node construction for the parser; pairs and items must already live in this document's
    // arena, and a string's or number's storage holds room for the node followed by its text,
    // already written. Literals carry no data and are shared by every document.
    Arena& Storage();
    static TJSONString* MakeString(void* storage, std::uint32_t length);
    static TJSONNumber* MakeNumber(void* storage, std::uint32_t length);
    TJSONObject* MakeObject(TJSONPair* pairs, std::uint32_t count);
    TJSONArray* MakeArray(TJSONValue** items, std::uint32_t count);
    static TJSONValue* TrueValue();
    static TJSONValue* FalseValue();
    static TJSONValue* NullValue();

    std::unique_ptr<Arena> arena_;
    TJSONValue* root_ = nullptr;
};

// Sets the pair's value; the pair keeps its name and its place. A missing new value leaves the pair
// as it was. The old value's storage goes with the document.
void ReplacePairValue(TJSONPair& pair, TJSONValue* newValue);

// The object requirement: the root as an object, nullptr for an empty document, and the error
// "Invalid class typecast" (base::Error) for a root of any other kind.
TJSONObject* RequireObject(const TJSONDocument& document);

} // namespace json
