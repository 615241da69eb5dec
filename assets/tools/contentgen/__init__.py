"""The content generator: turns the sources under assets/ into the application package."""
