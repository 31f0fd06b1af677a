// One link between two tasks: the predecessor "from", the successor "to"
// (both texts), its kind and lag (both floating point) and its sides.
#pragma once

#include "erp/model/Record.h"

namespace lumora::erp {

#define LUMORA_ERP_DEPENDENCY_FIELDS(F)            \
    F(Id, id, int64_t)                             \
    F(PhantomId, phantomId, utility::string_t)     \
    F(ExternalId, externalId, utility::string_t)   \
    F(Type, type, double)                          \
    F(Lag, lag, double)                            \
    F(LagUnit, lagUnit, utility::string_t)         \
    F(ProjectId, projectId, int64_t)               \
    F(FromSide, fromSide, utility::string_t)       \
    F(ToSide, toSide, utility::string_t)           \
    F(Active, active, bool)                        \
    F(From, from, utility::string_t)               \
    F(To, to, utility::string_t)

class Dependency final : public Record<Dependency> {
    LUMORA_ERP_RECORD(Dependency, LUMORA_ERP_DEPENDENCY_FIELDS)
};

extern template class Record<Dependency>;

}  // namespace lumora::erp
