// The object base of the model: run-time class names and creation by class
// name, which the archives use to recreate stored objects.
#pragma once

#include <string>
#include <string_view>

namespace lumora {

class CObject;

struct CRuntimeClass {
    const char* className;
    CObject* (*factory)();  // null for classes that cannot be created by name
    const CRuntimeClass* base;

    CObject* CreateObject() const { return factory ? factory() : nullptr; }
    bool IsDerivedFrom(const CRuntimeClass* other) const;
    // The registered class of that name, or null.
    static const CRuntimeClass* FromName(std::string_view name);
    static CObject* CreateObject(std::string_view name);
};

// Registers a class at static initialisation.
struct CRuntimeClassRegistrar {
    explicit CRuntimeClassRegistrar(const CRuntimeClass* cls);
};

class CObject {
public:
    CObject() = default;
    CObject(const CObject&) = default;
    CObject& operator=(const CObject&) = default;
    virtual ~CObject() = default;
    virtual const CRuntimeClass* GetRuntimeClass() const { return &classCObject; }
    bool IsKindOf(const CRuntimeClass* cls) const { return GetRuntimeClass()->IsDerivedFrom(cls); }
    const char* GetRuntimeClassName() const { return GetRuntimeClass()->className; }

    static const CRuntimeClass classCObject;
};

#define LUMORA_RUNTIME_CLASS(cls) (&cls::class##cls)

#define LUMORA_DECLARE_DYNAMIC(cls)                                   \
public:                                                               \
    static const ::lumora::CRuntimeClass class##cls;                  \
    const ::lumora::CRuntimeClass* GetRuntimeClass() const override { \
        return &class##cls;                                           \
    }

#define LUMORA_DECLARE_DYNCREATE(cls) \
    LUMORA_DECLARE_DYNAMIC(cls)       \
    static ::lumora::CObject* CreateObject();

#define LUMORA_IMPLEMENT_DYNAMIC(cls, basecls) \
    const ::lumora::CRuntimeClass cls::class##cls = {#cls, nullptr, &basecls::class##basecls};

#define LUMORA_IMPLEMENT_DYNCREATE(cls, basecls)                                                    \
    ::lumora::CObject* cls::CreateObject() { return new cls; }                                      \
    const ::lumora::CRuntimeClass cls::class##cls = {#cls, &cls::CreateObject, &basecls::class##basecls}; \
    static const ::lumora::CRuntimeClassRegistrar lumoraRegistrar##cls(&cls::class##cls);

}  // namespace lumora
