"""Reading the line-based source files: tokens, numbers and located errors."""

import shlex


class SourceError(Exception):
    """A fault in a source file, reported as "file:line: message"."""

    def __init__(self, path, line, message):
        super().__init__(f"{path}:{line}: {message}")
        self.path = path
        self.line = line


def read_lines(path):
    """Yields (line number, tokens) for every non-empty line; '#' starts a comment."""
    with open(path, encoding="utf-8") as handle:
        for number, text in enumerate(handle, 1):
            try:
                tokens = shlex.split(text, comments=True, posix=True)
            except ValueError as error:
                raise SourceError(path, number, f"cannot split line: {error}") from None
            if tokens:
                yield number, tokens


class Tokens:
    """A cursor over one line's tokens with typed reads that raise located errors."""

    def __init__(self, path, line, tokens):
        self.path = path
        self.line = line
        self.items = list(tokens)
        self.at = 0

    def error(self, message):
        return SourceError(self.path, self.line, message)

    def more(self):
        return self.at < len(self.items)

    def peek(self):
        return self.items[self.at] if self.more() else None

    def word(self, what="a word"):
        if not self.more():
            raise self.error(f"expected {what}")
        self.at += 1
        return self.items[self.at - 1]

    def number(self, what="a number"):
        text = self.word(what)
        try:
            value = float(text)
        except ValueError:
            raise self.error(f"expected {what}, found {text!r}") from None
        return int(value) if value.is_integer() else value

    def integer(self, what="a whole number"):
        value = self.number(what)
        if not isinstance(value, int):
            raise self.error(f"expected {what}, found {value}")
        return value

    def byte(self, what="a colour component 0..255"):
        value = self.integer(what)
        if not 0 <= value <= 255:
            raise self.error(f"expected {what}, found {value}")
        return value

    def colour(self):
        return (self.byte(), self.byte(), self.byte())

    def rest(self):
        items = self.items[self.at:]
        self.at = len(self.items)
        return items
