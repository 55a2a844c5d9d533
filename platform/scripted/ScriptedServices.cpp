/*
 * Answers each dialog from its own queue, so queues of different kinds need no order between them.
 * Every call first records its kind and text in shown_, then takes the front answer of its queue.
 * A call whose queue is empty is recorded in unexpected_ and gets the cancel answer, so a test can
 * see the dialogs it did not script.
 */
#include "ScriptedServices.h"

#include "Paths.h"

namespace lorvane {

void ScriptedDialogs::Message(const std::string& text) { shown_.push_back({"message", text}); }

bool ScriptedDialogs::AskYesNo(const std::string& text) {
    shown_.push_back({"question", text});
    if (yes_no_.empty()) {
        unexpected_.push_back("question: " + text);
        return false;
    }
    const bool answer = yes_no_.front();
    yes_no_.pop_front();
    return answer;
}

Answer ScriptedDialogs::AskYesNoCancel(const std::string& text) {
    shown_.push_back({"question", text});
    if (yes_no_cancel_.empty()) {
        unexpected_.push_back("question: " + text);
        return Answer::Cancel;
    }
    const Answer answer = yes_no_cancel_.front();
    yes_no_cancel_.pop_front();
    return answer;
}

std::optional<std::string> ScriptedDialogs::Input(const std::string& prompt) {
    shown_.push_back({"input", prompt});
    if (inputs_.empty()) {
        unexpected_.push_back("input: " + prompt);
        return std::nullopt;
    }
    auto answer = inputs_.front();
    inputs_.pop_front();
    return answer;
}

PickedFile ScriptedDialogs::OpenFile(const std::string& title, const std::string& filter,
                                     const std::string& initial_folder) {
    shown_.push_back({"open", title + "|" + filter + "|" + initial_folder});
    if (files_.empty()) {
        // Only the filter is recorded here; the title and folder are already in shown_.
        unexpected_.push_back("open: " + filter);
        return {};
    }
    PickedFile picked;
    picked.path = files_.front();
    files_.pop_front();
    // An empty queued path, as QueueCancelFile gives, yields an empty PickedFile, just as a cancel
    // does.
    if (!picked.path.empty()) picked.title = FileNameOf(picked.path);
    return picked;
}

std::vector<std::string> ScriptedDialogs::OpenFiles(const std::string& title, const std::string& filter,
                                                    const std::string& initial_folder) {
    shown_.push_back({"open files", title + "|" + filter + "|" + initial_folder});
    if (many_files_.empty()) {
        unexpected_.push_back("open files: " + filter);
        return {};
    }
    // The queued list is moved out, since it is removed from the queue on the next line.
    std::vector<std::string> picked = std::move(many_files_.front());
    many_files_.pop_front();
    return picked;
}

PickedFile ScriptedDialogs::SaveFile(const std::string& title, const std::string& filter,
                                     const std::string& proposed_path) {
    shown_.push_back({"save", title + "|" + filter + "|" + proposed_path});
    if (save_files_.empty()) {
        unexpected_.push_back("save: " + filter);
        return {};
    }
    PickedFile picked;
    picked.path = save_files_.front();
    save_files_.pop_front();
    if (!picked.path.empty()) picked.title = FileNameOf(picked.path);
    return picked;
}

std::optional<int> ScriptedDialogs::Choose(const std::string& prompt, const std::vector<std::string>& items,
                                           int selected) {
    std::string text = prompt;
    for (std::size_t i = 0; i < items.size(); ++i)
        text += "|" + std::string(static_cast<int>(i) == selected ? "*" : "") + items[i];
    shown_.push_back({"choose", text});
    if (choices_.empty()) {
        unexpected_.push_back("choose: " + prompt);
        return std::nullopt;
    }
    // The queued index is returned as it is, without any check against the items.
    const std::optional<int> answer = choices_.front();
    choices_.pop_front();
    return answer;
}

std::vector<std::string> ScriptedDialogs::messages() const {
    std::vector<std::string> texts;
    // Only entries of kind "message" count; questions and the other dialogs are left out.
    for (const Shown& s : shown_)
        if (s.kind == "message") texts.push_back(s.text);
    return texts;
}

}  // namespace lorvane
