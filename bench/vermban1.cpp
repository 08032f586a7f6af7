// Start-up, measurement tick and main screen of the bench program.
