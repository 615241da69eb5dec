"""Image recipes: the words after an image's size that say how it is drawn.

    fill R G B [A]            flat colour (default: mid grey, opaque)
    gradient R G B R G B      vertical gradient, top colour then bottom colour
    shape rect|round|circle   outline of the drawn area (default rect)
    outline R G B [W]         border W pixels wide (default 2) in that colour
    caption ["TEXT"]          TEXT (default: the image's label) written in the middle
    clear                     fully transparent picture (markers, hit areas)
    hole F                    a transparent ellipse covering F (0..1) of each side, centred
    quality Q                 JPEG quality 1..100 (default 85), for ".jpg" names
"""

from .pngout import Canvas

RECIPE_WORDS = {"fill", "gradient", "shape", "outline", "caption", "clear", "hole", "quality"}


class Recipe:
    def __init__(self):
        self.fill = (128, 128, 128, 255)
        self.gradient = None
        self.shape = "rect"
        self.outline = None
        self.caption = None
        self.clear = False
        self.hole = 0.0
        self.quality = 85

    def read_word(self, word, tokens, label):
        """Consumes one recipe word and its values from `tokens`; False when `word` is not one."""
        if word == "fill":
            rgb = tokens.colour()
            alpha = tokens.byte() if tokens.more() and tokens.peek().isdigit() else 255
            self.fill = rgb + (alpha,)
        elif word == "gradient":
            self.gradient = (tokens.colour() + (255,), tokens.colour() + (255,))
        elif word == "shape":
            self.shape = tokens.word("a shape")
            if self.shape not in ("rect", "round", "circle"):
                raise tokens.error(f"unknown shape {self.shape!r}")
        elif word == "outline":
            rgb = tokens.colour()
            width = tokens.integer() if tokens.more() and tokens.peek().isdigit() else 2
            self.outline = (rgb + (255,), width)
        elif word == "caption":
            nxt = tokens.peek()
            self.caption = tokens.word() if nxt is not None and nxt not in RECIPE_WORDS and not _is_keyword(nxt) else label
        elif word == "clear":
            self.clear = True
        elif word == "hole":
            self.hole = tokens.number("a fraction")
            if not 0 < self.hole < 1:
                raise tokens.error("hole takes a fraction between 0 and 1")
        elif word == "quality":
            self.quality = tokens.integer()
        else:
            return False
        return True

    def render(self, width, height):
        canvas = Canvas(width, height)
        if self.clear:
            return canvas
        if self.gradient:
            canvas.fill(self.shape, self.gradient[0], self.gradient[1])
        else:
            canvas.fill(self.shape, self.fill)
        if self.outline:
            canvas.outline(self.shape, self.outline[0], self.outline[1])
        if self.hole:
            canvas.clear_centre(self.hole)
        if self.caption:
            canvas.caption(self.caption, _contrast(self.gradient[0] if self.gradient else self.fill))
        return canvas


# Words that belong to the enclosing line (layout objects), so a bare "caption" before them
# takes the default label.
_LINE_WORDS = {"depth", "opacity", "anchor", "image", "tint", "scale", "font", "size", "align",
               "valign", "colour", "content", "jpg"}


def _is_keyword(word):
    return word in _LINE_WORDS


def _contrast(rgba):
    r, g, b = rgba[:3]
    return (20, 20, 20, 255) if (r * 299 + g * 587 + b * 114) / 1000 > 140 else (240, 240, 240, 255)
