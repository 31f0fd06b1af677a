#include "platform/Object.h"

#include <map>
#include <mutex>
#include <string>

namespace lumora {

const CRuntimeClass CObject::classCObject = {"CObject", nullptr, nullptr};

namespace {
std::map<std::string, const CRuntimeClass*, std::less<>>& Registry() {
    static std::map<std::string, const CRuntimeClass*, std::less<>> registry;
    return registry;
}
}  // namespace

CRuntimeClassRegistrar::CRuntimeClassRegistrar(const CRuntimeClass* cls) { Registry()[cls->className] = cls; }

bool CRuntimeClass::IsDerivedFrom(const CRuntimeClass* other) const {
    for (const CRuntimeClass* c = this; c; c = c->base) {
        if (c == other) return true;
    }
    return false;
}

const CRuntimeClass* CRuntimeClass::FromName(std::string_view name) {
    auto& reg = Registry();
    auto it = reg.find(name);
    return it == reg.end() ? nullptr : it->second;
}

CObject* CRuntimeClass::CreateObject(std::string_view name) {
    const CRuntimeClass* cls = FromName(name);
    return cls ? cls->CreateObject() : nullptr;
}

}  // namespace lumora
