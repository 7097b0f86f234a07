// Named wrappers of the commands that several parts of the page call. Every other command
// is called through `hostInvoke` with its own argument keys.

import { hostInvoke } from './bridge.js';

export function getHostApi() {
  const withTask = (command) => (taskId) => hostInvoke(command, { task_id: taskId });
  return {
    open_file_dialog: () => hostInvoke('open_file_dialog'),
    open_files_dialog: (allFiles) => hostInvoke('open_files_dialog', { all_files: !!allFiles }),
    expand_inputs: (paths) => hostInvoke('expand_inputs', { paths: paths || [] }),
    select_folder: () => hostInvoke('select_folder'),
    // The dialog's title goes along only when the page has one.
    save_file: (content, format, filename, title) =>
      hostInvoke('save_file', Object.assign({ content, format_name: format, default_filename: filename },
        typeof title === 'string' && title !== '' ? { dialog_title: title } : {})),
    transcribe_audio: (filePath) => hostInvoke('transcribe_audio', { file_path: filePath }),
    poll_transcribe_chunks: withTask('poll_transcribe_chunks'),
    start_mic_recording: () => hostInvoke('start_mic_recording'),
    poll_mic_result: withTask('poll_mic_result'),
    stop_mic_recording: withTask('stop_mic_recording'),
    download_url: (url, savePath, opts) =>
      hostInvoke('download_url', { url, save_path: savePath, audio_only: !!opts && opts.audioOnly === true }),
    get_download_result: withTask('get_download_result'),
    get_save_path: () => hostInvoke('get_save_path'),
    set_save_path: (path) => hostInvoke('set_save_path', { path }),
    translation_status: () => hostInvoke('translation_status'),
    ensure_translation_server: () => hostInvoke('ensure_translation_server_cmd'),
    translate_text: (text, sourceLang, targetLang) =>
      hostInvoke('translate_text', { text, source_lang: sourceLang, target_lang: targetLang }),
    poll_translation: withTask('poll_translation'),
  };
}
