#pragma once
#include "account/Models.h"
#include "engine/json/Json.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// Esm-Famil's REST models: the round with its answers and subjects, and the posted answer.
namespace Game::Network::Rest::Services::Games::Esmfamil::Models {

using Authentication::Models::PlayerSchema;

// Groups the models of a round; it carries no data itself.
struct InfoResponse {
    struct Subject {
        std::string Id;    // posted back as "subjectId"
        std::string Title; // a key of the "Esmfamil_Subjects" table
        ENGINE_JSON_FIELDS(Engine::Json::Field("id", &Subject::Id), Engine::Json::Field("title", &Subject::Title))
    };

    struct Answer {
        std::string Id;
        PlayerSchema User; // only its id is read
        InfoResponse::Subject Subject; // only its title is read
        std::string Value;
        bool ExistsInDB = false; // false: the players vote on it
        int32_t Votes = 0;       // not read
        int32_t Score = 0;
        ENGINE_JSON_FIELDS(Engine::Json::Field("id", &Answer::Id), Engine::Json::Field("user", &Answer::User),
                           Engine::Json::Field("subject", &Answer::Subject),
                           Engine::Json::Field("value", &Answer::Value),
                           Engine::Json::Field("existsInDB", &Answer::ExistsInDB),
                           Engine::Json::Field("votes", &Answer::Votes),
                           Engine::Json::Field("score", &Answer::Score))
    };

    struct Round {
        static constexpr size_t SUBJECT_COUNT = 4;

        std::string Id;
        std::vector<Answer> Answers;
        std::vector<Subject> Subjects;
        int32_t RoundNumber = 0;
        std::string Letter; // the wire key is spelled "latter"

        // The subjects in ascending order of their titles (ordinal comparison). Place 1 to 4 is the subject
        // of answer field and result column 1 to 4.
        std::vector<Subject> GetSortedSubjects() const;
        // Exactly four answers of the user, aligned with the first four sorted subjects: an answer goes to
        // the place whose title equals its subject's title, a later one for the same place replaces it, one
        // for no such place is left out; an empty place gets an empty answer (no value, score 0).
        std::array<Answer, SUBJECT_COUNT> GetSortedUserAnswers(const std::string& userId) const;
        // At least one answer of the round, of any player, is unknown to the server's dictionary.
        bool IsVotingNeeded() const;

        ENGINE_JSON_FIELDS(Engine::Json::Field("id", &Round::Id), Engine::Json::Field("answers", &Round::Answers),
                           Engine::Json::Field("subjects", &Round::Subjects),
                           Engine::Json::Field("roundNum", &Round::RoundNumber),
                           Engine::Json::Field("latter", &Round::Letter))
    };

    struct Player {
        ENGINE_JSON_FIELDS()
    };
};

using Round = InfoResponse::Round;
using Answer = InfoResponse::Answer;
using Subject = InfoResponse::Subject;

// One answer of the local player as it is posted: the field's subject id and its trimmed text.
struct AnswerPacket {
    std::string Subject;
    std::string Answer;
    AnswerPacket() = default;
    AnswerPacket(std::string subjectId, std::string answer)
        : Subject(std::move(subjectId)), Answer(std::move(answer)) {}
    ENGINE_JSON_FIELDS(Engine::Json::Field("subjectId", &AnswerPacket::Subject),
                       Engine::Json::Field("value", &AnswerPacket::Answer))
};

} // namespace Game::Network::Rest::Services::Games::Esmfamil::Models

// Esm-Famil's socket packets: each round event carries the whole round.
namespace Game::Network::Socket::Games::Esmfamil::Models {

using Rest::Services::Authentication::Models::PlayerSchema;

// "esm-famil:start-round": the round number, the letter and the subjects.
struct StartRoundPacket {
    Rest::Services::Games::Esmfamil::Models::Round Round;
    ENGINE_JSON_FIELDS(Engine::Json::Field("round", &StartRoundPacket::Round))
};

// "esm-famil:start-voting": every posted answer, marked with "existsInDB".
struct StartVotingPacket {
    Rest::Services::Games::Esmfamil::Models::Round Round;
    ENGINE_JSON_FIELDS(Engine::Json::Field("round", &StartVotingPacket::Round))
};

// "esm-famil:round-results": every answer with its score.
struct RoundResultPacket {
    Rest::Services::Games::Esmfamil::Models::Round Round;
    ENGINE_JSON_FIELDS(Engine::Json::Field("round", &RoundResultPacket::Round))
};

// "esm-famil:get-answers-from-clients": a signal; its fields are only logged.
struct GetAnswersFromClientsPacket {
    std::string MatchId;
    PlayerSchema User;
    ENGINE_JSON_FIELDS(Engine::Json::Field("matchId", &GetAnswersFromClientsPacket::MatchId),
                       Engine::Json::Field("user", &GetAnswersFromClientsPacket::User))
};

} // namespace Game::Network::Socket::Games::Esmfamil::Models
