// The Qt layer: settings file, pictures, previews and import helpers.
