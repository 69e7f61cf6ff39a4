// The page's hidden text field: what is typed with no key press of its own (a dead key's
// character, a compose key, an input method, an on-screen keyboard, what automation types) reaches
// the page only as text inserted into the focused field. The field keeps the focus while the game
// runs, takes that text in and hands it to the host, which turns it into the PC's characters as it
// does the window's text events. A key whose keydown gave its character already keeps the
// browser from inserting it (duvo_library.js prevents it), so nothing comes twice.

mergeInto(LibraryManager.library, {
  $DuvoText: {
    field: null,
    composing: false,
    // The key now going down was handed to the game as a key: text that the browser still
    // inserts for it (a shortcut left to the browser, Ctrl+V) is not the game's a second time.
    keyGave: false,

    // Whether a keydown belongs to the field's text: a dead key, an input method's key, a key
    // typed while a composition is open. Its character comes as the field's text, so the browser
    // must be let to compose with it, and the game must not see it as a key (an input method's
    // Enter commits the text; it does not end the name).
    composes: function(e) {
      return e.isComposing || e.key === 'Dead' || e.key === 'Process' || e.keyCode === 229;
    },

    // Whether the focus is in one of the page's own fields (the start cover's room and password,
    // its choices), which keep it.
    pageFieldFocused: function() {
      var a = document.activeElement;
      if (!a || a === DuvoText.field) return false;
      return a.tagName === 'INPUT' || a.tagName === 'TEXTAREA' || a.tagName === 'SELECT' ||
             a.isContentEditable;
    },

    // The field takes the focus back while the program runs, unless a field of the page has it.
    // preventScroll: the field sits off the screen, and the page stays where it is.
    focus: function() {
      var f = DuvoText.field;
      if (ABORT || !f || !f.isConnected || DuvoText.pageFieldFocused()) return;
      if (document.activeElement !== f) f.focus({preventScroll: true});
    },

    // The field's text goes to the host whole; the field is emptied for the next.
    take: function(text, give) {
      DuvoText.field.value = '';
      if (text) give(text);
    },

    // An input method's own steps are not the game's: only the text it commits, once, at the
    // composition's end. Firefox may send one more input of the composition after its end; the
    // field is empty by then and that input is not taken either.
    listen: function(f, give) {
      f.addEventListener('compositionstart', function() { DuvoText.composing = true; });
      f.addEventListener('compositionend', function(e) {
        DuvoText.composing = false;
        if (!ABORT) DuvoText.take(e.data, give);
      });
      f.addEventListener('input', function(e) {
        if (ABORT || DuvoText.composing || e.isComposing) return;
        if (e.inputType === 'insertCompositionText') return;
        var text = typeof e.data === 'string' ? e.data : f.value;
        var inserted = !e.inputType || e.inputType.indexOf('insert') === 0;
        DuvoText.take(inserted && !DuvoText.keyGave ? text : '', give);
        DuvoText.keyGave = false;
      });
    },

    // Makes the field (a textarea: the page's own keys leave INPUT elements alone) and keeps the
    // focus in it. give(text) hands the text on.
    start: function(give) {
      var old = document.getElementById('duvo-text');
      if (old) old.remove();  // a program before this one that broke off left its field
      var f = document.createElement('textarea');
      f.id = 'duvo-text';
      f.setAttribute('aria-label', 'Tastatur des Spiels');
      f.setAttribute('autocomplete', 'off');
      f.setAttribute('autocorrect', 'off');
      f.setAttribute('autocapitalize', 'off');
      f.setAttribute('spellcheck', 'false');
      f.rows = 1;
      // Off the screen but not display:none, which could not hold the focus; no caret to be
      // seen; 16px so that a phone does not zoom in when it is focused.
      f.style.cssText = 'position:fixed;left:-1000px;top:0;width:1px;height:1px;opacity:0;' +
                        'border:0;padding:0;margin:0;resize:none;overflow:hidden;' +
                        'caret-color:transparent;pointer-events:none;font-size:16px';
      document.body.appendChild(f);
      DuvoText.field = f;
      DuvoText.composing = false;
      DuvoText.keyGave = false;
      DuvoText.listen(f, give);
      // A click anywhere (the canvas, a button of the page) gives the focus back, unless it put
      // it into a field of the page; so does the page when it gets the focus again.
      document.addEventListener('click', DuvoText.focus);
      window.addEventListener('focus', DuvoText.focus);
      // After the program has ended the page's keys are its own again.
      addOnExit(function() {
        document.removeEventListener('click', DuvoText.focus);
        window.removeEventListener('focus', DuvoText.focus);
        if (document.activeElement === f) f.blur();
        f.remove();
      });
      DuvoText.focus();
    },
  },
});
