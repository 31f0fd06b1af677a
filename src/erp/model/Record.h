// The record template, written once: a record class lists its fields as one
// table of (accessor name, JSON key, kind), and that table gives the
// members, the accessors and the walk that every conversion takes, in the
// order of the table.
//
//   #define LUMORA_ERP_RESOURCE_FIELDS(F) F(Id, id, int64_t)
//       F(PhantomId, phantomId, utility::string_t) F(Name, name, utility::string_t)
//
// The class derives from Record<Resource>, its body holds
// LUMORA_ERP_RECORD(Resource, LUMORA_ERP_RESOURCE_FIELDS), and its source
// file LUMORA_ERP_RECORD_DEFINE(Resource, LUMORA_ERP_RESOURCE_FIELDS). Each field gets get<Name> (numbers, dates,
// texts and record pointers as copies; a list as a reference to the stored
// list, through which changes leave the flag as it is), set<Name> (stores a
// copy, sets the flag) and <key>IsSet.
//
// The kind of a field follows from its type: utility::string_t,
// utility::datetime, int32_t, int64_t, double, bool, std::shared_ptr<X> (a
// nested record, held jointly with whoever stored it) or
// std::vector<std::shared_ptr<X>> (a list of records).
#pragma once

#include <cpprest/json.h>

#include <memory>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

#include "erp/model/ModelBase.h"

namespace lumora::erp {

template <class T>
struct Field {
    T value{};
    bool set = false;
    // The last read refused the value; the field holds the kind's fallback.
    bool refused = false;
};

namespace detail {

template <class T>
struct IsRecordPointer : std::false_type {};
template <class T>
struct IsRecordPointer<std::shared_ptr<T>> : std::true_type {};
template <class T>
struct IsRecordList : std::false_type {};
template <class T>
struct IsRecordList<std::vector<std::shared_ptr<T>>> : std::true_type {};

template <class T>
T Get(const Field<T>& field) {
    return field.value;
}
template <class T>
std::vector<std::shared_ptr<T>>& Get(Field<std::vector<std::shared_ptr<T>>>& field) {
    return field.value;
}
template <class T>
const std::vector<std::shared_ptr<T>>& Get(const Field<std::vector<std::shared_ptr<T>>>& field) {
    return field.value;
}
template <class T>
void Set(Field<T>& field, const T& value) {
    field.value = value;
    field.set = true;
    field.refused = false;
}

// What a read of the value refused at this level: a scalar of the wrong
// kind or a list that is not an array. A nested record is never refused
// itself; what it refuses, it marks in its own fields.
template <class T>
bool RefusedAt(const web::json::value& value, bool ok) {
    if constexpr (IsRecordPointer<T>::value) return false;
    else if constexpr (IsRecordList<T>::value) return !value.is_array();
    else return !ok;
}

template <class T>
const utility::string_t& ContentTypeOf() {
    static const utility::string_t json = "application/json";
    static const utility::string_t none;
    return IsRecordPointer<T>::value ? json : none;
}

inline utility::string_t JoinPath(const utility::string_t& path, const utility::string_t& key) {
    return path.empty() ? key : path + "." + key;
}

template <class T>
void CollectRefusedValue(const Field<T>& field, const utility::string_t& path, std::vector<utility::string_t>& out) {
    if (field.refused) out.push_back(path);
    if constexpr (IsRecordPointer<T>::value) {
        if (field.value) field.value->collectRefused(path, out);
    } else if constexpr (IsRecordList<T>::value) {
        for (std::size_t i = 0; i < field.value.size(); ++i)
            if (field.value[i]) field.value[i]->collectRefused(path + "[" + std::to_string(i) + "]", out);
    }
}

// One row of a record's field table, with the operations of its kind.
template <class R>
struct FieldSpec {
    utility::string_t key;
    bool (*isSet)(const R&);
    bool (*isRefused)(const R&);
    web::json::value (*write)(const R&);
    bool (*read)(R&, const web::json::value&);
    std::shared_ptr<HttpContent> (*writePart)(const R&, const utility::string_t& name);
    bool (*readPart)(R&, const std::shared_ptr<HttpContent>&);
    void (*collect)(const R&, const utility::string_t& path, std::vector<utility::string_t>& out);
};

template <class R>
using FieldTable = std::span<const FieldSpec<R>>;

template <class M>
struct MemberOf;
template <class R, class T>
struct MemberOf<Field<T> R::*> {
    using Value = T;
};

template <class R, auto M>
FieldSpec<R> MakeField(const char* key) {
    using T = typename MemberOf<decltype(M)>::Value;
    FieldSpec<R> spec;
    spec.key = key;
    spec.isSet = [](const R& r) { return (r.*M).set; };
    spec.isRefused = [](const R& r) { return (r.*M).refused; };
    spec.write = [](const R& r) { return ModelBase::valueToJson((r.*M).value); };
    spec.read = [](R& r, const web::json::value& value) {
        T local{};
        const bool ok = ModelBase::valueFromJson(value, local);
        Field<T>& field = r.*M;
        field.value = std::move(local);
        field.set = true;
        field.refused = RefusedAt<T>(value, ok);
        return ok;
    };
    spec.writePart = [](const R& r, const utility::string_t& name) {
        return ModelBase::toHttpContent(name, (r.*M).value, ContentTypeOf<T>());
    };
    spec.readPart = [](R& r, const std::shared_ptr<HttpContent>& part) {
        T local{};
        const bool ok = ModelBase::fromHttpContent(part, local);
        Field<T>& field = r.*M;
        field.value = std::move(local);
        field.set = true;
        field.refused = !ok && !IsRecordPointer<T>::value;
        return ok;
    };
    spec.collect = [](const R& r, const utility::string_t& path, std::vector<utility::string_t>& out) {
        CollectRefusedValue(r.*M, path, out);
    };
    return spec;
}

// The name prefix of a record's parts: the given one with a "." at its end.
utility::string_t PartPrefix(const utility::string_t& prefix);

template <class R>
web::json::value WriteRecord(const R& record, FieldTable<R> table) {
    web::json::value object = web::json::value::object(false);
    for (const FieldSpec<R>& field : table)
        if (field.isSet(record)) object[field.key] = field.write(record);
    return object;
}

// Runs the read of one key's value; an exception of the JSON library that
// leaves it carries the key in its path.
template <class Read>
bool ReadUnderKey(const utility::string_t& key, Read&& read) {
    try {
        return read();
    } catch (JsonPathError& e) {
        e.prepend(key);
        throw;
    } catch (const web::json::json_exception& e) {
        throw JsonPathError(e.what(), key);
    }
}

template <class R>
bool ReadRecord(R& record, FieldTable<R> table, const web::json::value& value) {
    if (!value.is_object()) return true;
    const web::json::object& object = value.as_object();
    bool ok = true;
    for (const FieldSpec<R>& field : table) {
        const auto it = object.find(field.key);
        if (it == object.end() || it->second.is_null()) continue;
        ok = ReadUnderKey(field.key, [&] { return field.read(record, it->second); }) && ok;
    }
    return ok;
}

template <class R>
void WriteParts(const R& record, FieldTable<R> table, MultipartFormData& form, const utility::string_t& prefix) {
    const utility::string_t names = PartPrefix(prefix);
    for (const FieldSpec<R>& field : table)
        if (field.isSet(record)) form.add(field.writePart(record, names + field.key));
}

template <class R>
bool ReadParts(R& record, FieldTable<R> table, MultipartFormData& form, const utility::string_t& prefix) {
    const utility::string_t names = PartPrefix(prefix);
    bool ok = true;
    for (const FieldSpec<R>& field : table) {
        const utility::string_t name = names + field.key;
        if (!form.hasContent(name)) continue;
        ok = ReadUnderKey(field.key, [&] { return field.readPart(record, form.getContent(name)); }) && ok;
    }
    return ok;
}

template <class R>
std::vector<utility::string_t> RefusedKeys(const R& record, FieldTable<R> table) {
    std::vector<utility::string_t> keys;
    for (const FieldSpec<R>& field : table)
        if (field.isRefused(record)) keys.push_back(field.key);
    return keys;
}

template <class R>
void CollectRefused(const R& record, FieldTable<R> table, const utility::string_t& path,
                    std::vector<utility::string_t>& out) {
    for (const FieldSpec<R>& field : table) field.collect(record, JoinPath(path, field.key), out);
}

}  // namespace detail

// The operations of the template, written once for every record class:
// Self gives its field table through a static fields().
template <class Self>
class Record : public ModelBase {
public:
    void validate() override {}
    web::json::value toJson() const override { return detail::WriteRecord(self(), Self::fields()); }
    bool fromJson(const web::json::value& value) override { return detail::ReadRecord(self(), Self::fields(), value); }
    void toMultipart(std::shared_ptr<MultipartFormData> form, const utility::string_t& prefix) const override {
        if (form) detail::WriteParts(self(), Self::fields(), *form, prefix);
    }
    bool fromMultiPart(std::shared_ptr<MultipartFormData> form, const utility::string_t& prefix) override {
        return !form || detail::ReadParts(self(), Self::fields(), *form, prefix);
    }
    std::vector<utility::string_t> refusedKeys() const override { return detail::RefusedKeys(self(), Self::fields()); }
    void collectRefused(const utility::string_t& path, std::vector<utility::string_t>& out) const override {
        detail::CollectRefused(self(), Self::fields(), path, out);
    }

private:
    const Self& self() const { return static_cast<const Self&>(*this); }
    Self& self() { return static_cast<Self&>(*this); }
};

#define LUMORA_ERP_ACCESSORS(Name, key, ...)                                                 \
    decltype(auto) get##Name() const { return ::lumora::erp::detail::Get(key##_); }          \
    decltype(auto) get##Name() { return ::lumora::erp::detail::Get(key##_); }                \
    void set##Name(const __VA_ARGS__& value) { ::lumora::erp::detail::Set(key##_, value); } \
    bool key##IsSet() const { return key##_.set; }

#define LUMORA_ERP_MEMBER(Name, key, ...) ::lumora::erp::Field<__VA_ARGS__> key##_;

#define LUMORA_ERP_FIELD_ENTRY(Name, key, ...) ::lumora::erp::detail::MakeField<Self, &Self::key##_>(#key),

#define LUMORA_ERP_FIELD_TABLE(Class, FIELDS)                                                            \
    using Self = Class;                                                                                  \
    static const ::lumora::erp::detail::FieldSpec<Class> table[] = {FIELDS(LUMORA_ERP_FIELD_ENTRY)};     \
    return table;

// The body of a record class: its accessors, its members and its table.
// The class template's classes (record lists, change sets) define the table
// in the body (INLINE); the others in their source file
// (LUMORA_ERP_RECORD_DEFINE), beside the one instance of the operations.
#define LUMORA_ERP_RECORD_FIELDS(Class, FIELDS)   \
public:                                           \
    FIELDS(LUMORA_ERP_ACCESSORS)                  \
                                                  \
private:                                          \
    friend class ::lumora::erp::Record<Class>;    \
    FIELDS(LUMORA_ERP_MEMBER)

#define LUMORA_ERP_RECORD(Class, FIELDS)    \
    LUMORA_ERP_RECORD_FIELDS(Class, FIELDS) \
    static ::lumora::erp::detail::FieldTable<Class> fields();

#define LUMORA_ERP_RECORD_INLINE(Class, FIELDS)                                                       \
    LUMORA_ERP_RECORD_FIELDS(Class, FIELDS)                                                           \
    static ::lumora::erp::detail::FieldTable<Class> fields() { LUMORA_ERP_FIELD_TABLE(Class, FIELDS) }

#define LUMORA_ERP_RECORD_DEFINE(Class, FIELDS)                                                       \
    ::lumora::erp::detail::FieldTable<Class> Class::fields() { LUMORA_ERP_FIELD_TABLE(Class, FIELDS) } \
    template class ::lumora::erp::Record<Class>;

}  // namespace lumora::erp
