"""A live sound source read on a thread of its own, ahead of a reader that may be slower.

A dictation decodes each block before it asks for the next one. Read in that same loop, a
microphone whose decoder falls behind (a busy machine) overflows the sound card's small
buffer, and a stop ends the reading with the audio already spoken still unread. Read here,
every block waits in memory until the decoder takes it, and the blocks captured before the
stop are all handed out after it.
"""

import queue
import threading

# What the capture thread puts last, after the source ended or was stopped.
_END = object()
# How long a reader that gives up early waits for the capture to notice the stop.
_CAPTURE_END_WAIT_S = 5.0


def captured_blocks(source, stop, on_captured=None):
    """Every block of ``source.blocks(stop)``, in order, read on a thread of its own.

    Ends once the source has ended (or ``stop`` ended it) and every block captured before
    that was handed out. An error of the source is raised here, after the blocks before it.
    ``on_captured(byte_count)`` runs on the capture thread for each block as it arrives.
    A reader that stops early (its own failure) sets ``stop`` and waits for the capture to
    end, so that the source can be closed once this generator is done.
    """
    blocks = queue.SimpleQueue()

    def capture():
        try:
            for block in source.blocks(stop):
                blocks.put(block)
                if on_captured is not None:
                    on_captured(len(block))
        except BaseException as exc:  # handed to the reader, which raises it
            blocks.put(exc)
        finally:
            blocks.put(_END)

    thread = threading.Thread(target=capture, name="mic-capture", daemon=True)
    thread.start()
    ended = False
    try:
        while True:
            item = blocks.get()
            if item is _END:
                ended = True
                return
            if isinstance(item, BaseException):
                raise item
            yield item
    finally:
        if not ended:
            stop.set()
        thread.join(_CAPTURE_END_WAIT_S)
