#pragma once
// One day of the earnings report: the date and the five amounts as plain numbers.
#include "account/ProfileRecords.h"
#include "engine/Component.h"

namespace eng {
class Text;
}

namespace qirova {

class ReportData : public eng::Component {
public:
    eng::Text* date = nullptr;
    eng::Text* purchase = nullptr;
    eng::Text* win = nullptr;
    eng::Text* bet = nullptr;
    eng::Text* refer = nullptr;
    eng::Text* other = nullptr;
    report::Result Data;

    void SetData(const report::Result& data);
};

}  // namespace qirova
