#include <algorithm>

#include "model/schedule/resources/Actuals.h"

namespace lumora {

double SumActualRecords(const std::vector<CActuals*>& list, int field, TimeValue from, TimeValue to, int& state,
                        bool& flag) {
    double sum = 0.0;
    for (const CActuals* r : list) {
        if (!r || r->Field != field) continue;
        if (state == 0) state = 1;
        double overlap = 0;
        if (from != 0 || to != 0) {
            const TimeValue rs = r->ActStartDate, re = r->ActFinishDate;
            if (rs > to || re < from) continue;
            overlap = static_cast<double>(std::min(re, to) - std::max(rs, from));
            if (overlap < 1) continue;
        }
        const double v = ValueOrZero(r->Value.Value);
        flag = false;
        state = 2;
        const TimeValue length = r->ActFinishDate - r->ActStartDate;
        if (length >= 1 && from >= 1 && to >= 1) sum += overlap * v / static_cast<double>(length);
        else sum += v;
    }
    return sum;
}

}  // namespace lumora
