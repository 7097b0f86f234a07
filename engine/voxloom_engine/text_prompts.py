"""What the translation server asks the cloud model: the system messages of its three jobs."""

LANGUAGE_NAMES = {
    "zh": "Chinese", "en": "English", "ja": "Japanese", "ko": "Korean", "fr": "French",
    "de": "German", "es": "Spanish", "ru": "Russian", "it": "Italian", "pt": "Portuguese",
    "ar": "Arabic", "hi": "Hindi", "vi": "Vietnamese", "th": "Thai", "id": "Indonesian",
    "nl": "Dutch", "pl": "Polish", "tr": "Turkish", "uk": "Ukrainian", "sv": "Swedish",
}

_LINES_RULE = ("The input has one passage per line. Answer with exactly as many lines as the input, "
               "in the same order, one line for each input line. Keep a speaker label at the start "
               "of a line (such as \"Speaker 1:\"). Output only the text: no notes, quotes, numbering "
               "or explanations.")


def language_label(code):
    name = LANGUAGE_NAMES.get(code)
    return "%s (%s)" % (name, code) if name else "the language with the code (%s)" % code


def translate_system(source_lang, target_lang):
    if source_lang == "auto":
        origin = "from its own language"
    else:
        origin = "from " + language_label(source_lang)
    return ("You are a careful translator of transcripts. Translate the user's text %s into %s. %s"
            % (origin, language_label(target_lang), _LINES_RULE))


def restore_system(glossary, context):
    parts = [
        "You correct speech-recognition errors in a transcript, in its own language. Fix only "
        "mis-heard words, names, numbers, missing or doubled characters and punctuation. Never "
        "rewrite, shorten, summarise, translate or reorder; a line without errors stays as it is.",
        _LINES_RULE,
    ]
    if glossary:
        parts.append("Glossary of terms that may have been mis-heard (slash-separated): %s" % glossary)
    if context:
        parts.append("Background, only for judging mis-hearings: %s" % context)
    return " ".join(parts)


def explain_system(lang):
    return ("Explain the user's text briefly and clearly in %s: what it says, and any terms, names or "
            "references a reader may not know. Answer in plain text." % language_label(lang))
