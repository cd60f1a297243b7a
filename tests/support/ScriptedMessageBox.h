/*
 * Answers message boxes from a queue and keeps what each one said, so that dialogs can be tested
 * with nobody clicking. One mutex guards both the queue and the record, so boxes may be shown on
 * one thread while the test scripts or reads them on another.
 */
#pragma once
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "platform/ports/MessageBox.h"

// Records every box shown and answers with the next scripted answer (Ok when none is left).
class ScriptedMessageBox : public ports::MessageBox {
public:
    struct Shown {
        std::u16string text;
        ports::MessageBoxButtons buttons;
        std::u16string caption;
    };

    void SetNextAnswer(ports::MessageBoxAnswer answer) {
        std::lock_guard lock(m_mutex);
        m_answers.push_back(answer);
    }
    ports::MessageBoxAnswer Show(const std::u16string& text, ports::MessageBoxButtons buttons,
                                 const std::u16string& caption) override {
        std::lock_guard lock(m_mutex);
        m_shown.push_back({text, buttons, caption});
        // With one answer queued, the first box takes it and the second gets Ok; both are
        // recorded.
        if (m_answers.empty()) return ports::MessageBoxAnswer::Ok;
        auto answer = m_answers.front();
        m_answers.pop_front();
        return answer;
    }
    std::vector<Shown> Boxes() const {
        std::lock_guard lock(m_mutex);
        return m_shown;
    }

private:
    mutable std::mutex m_mutex;
    std::deque<ports::MessageBoxAnswer> m_answers;
    std::vector<Shown> m_shown;
};
