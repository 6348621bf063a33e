// The order in which a quiz visits the bank.
#include <span>

#include "quiz/question_order.h"
#include "ui/umain.h"

void TfrmMain::BuildOrder() {
    FOrder.resize(static_cast<std::size_t>(FQuestionCount));
    FOrderCount = FQuestionCount;
    switch (FMode) {
        case qmSequential:
            FOrder = quiz::SequentialOrder(FQuestionCount);
            break;
        case qmRandom:
            FOrder = quiz::SequentialOrder(FQuestionCount);
            ShuffleOrder();
            break;
        case qmFromID:
            FOrder = quiz::FromIdOrder(FQuestionCount, FStartID,
                                       [this](std::int32_t i) { return FQuestions[i].ID; });
            FOrderCount = static_cast<std::int32_t>(FOrder.size());
            break;
    }
}

void TfrmMain::ShuffleOrder() {
    quiz::ShuffleOrder(
        std::span<std::int32_t>(FOrder.data(), static_cast<std::size_t>(FOrderCount)));
}
