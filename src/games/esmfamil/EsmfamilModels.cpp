/*
 * Lines a user's answers up with the round's subjects by title, so the places do not depend on the
 * order in which either list arrived.
 */
#include "games/esmfamil/EsmfamilModels.h"

#include <algorithm>

namespace Game::Network::Rest::Services::Games::Esmfamil::Models {

std::vector<Subject> Round::GetSortedSubjects() const {
    std::vector<Subject> sorted = Subjects;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const Subject& a, const Subject& b) { return a.Title < b.Title; });
    return sorted;
}

std::array<Answer, Round::SUBJECT_COUNT> Round::GetSortedUserAnswers(const std::string& userId) const {
    std::array<Answer, SUBJECT_COUNT> aligned{};
    const auto subjects = GetSortedSubjects();
    // With fewer than four subjects, the remaining places keep their empty answers.
    const size_t places = std::min(subjects.size(), SUBJECT_COUNT);
    for (const auto& answer : Answers) {
        if (answer.User.Id != userId) continue;
        for (size_t i = 0; i < places; ++i)
            if (subjects[i].Title == answer.Subject.Title) {
                aligned[i] = answer;
                break;
            }
    }
    return aligned;
}

bool Round::IsVotingNeeded() const {
    // A round without answers gives false, as any_of does on an empty range.
    return std::any_of(Answers.begin(), Answers.end(), [](const Answer& a) { return !a.ExistsInDB; });
}

} // namespace Game::Network::Rest::Services::Games::Esmfamil::Models
