// The page's half of the web platform layer, run before the game's module starts: the canvas
// sized to the phone's safe area and pixel ratio, the game's SVG art rasterised at the sizes it
// shows at, texts in the browser's font, the browser's storage and sounds on WebAudio. The
// game's C++ side calls these through Module.web.
Module.web = (() => {
    const canvas = document.getElementById("game");
    const context = canvas.getContext("2d", { alpha: false });
    const ART_FOLDER = "/assets/art/";
    const STORAGE_PREFIX = "tessel/";

    // The game's pictures: each sprite's SVG made into an image once, then rasterised once for
    // each size and colour it shows in.
    const images = new Map(); // name -> HTMLImageElement, or null without art
    const rasters = new Map(); // "name@WxH#rgb" -> canvas
    let artPending = 0;

    function artPath(name) {
        return ART_FOLDER + name + ".svg";
    }

    function imageOf(name) {
        if (images.has(name)) {
            return images.get(name);
        }
        let image = null;
        try {
            const text = FS.readFile(artPath(name), { encoding: "utf8" });
            image = new Image();
            artPending += 1;
            image.onload = image.onerror = () => {
                artPending -= 1;
            };
            image.src = URL.createObjectURL(new Blob([text], { type: "image/svg+xml" }));
        } catch (missing) {
            image = null;
        }
        images.set(name, image);
        return image;
    }

    // Every picture of the art folder, made into images before the first frame needs them.
    function preloadArt(folder) {
        for (const entry of FS.readdir(folder)) {
            if (entry === "." || entry === "..") {
                continue;
            }
            const path = folder + entry;
            if (FS.isDir(FS.stat(path).mode)) {
                preloadArt(path + "/");
            } else if (entry.endsWith(".svg")) {
                imageOf(path.slice(ART_FOLDER.length, -4));
            }
        }
    }

    // The picture at `width` x `height` pixels, multiplied by the colour (r, g, b) as the
    // desktop's renderer tints its textures; nothing until its image has loaded.
    function raster(name, width, height, r, g, b) {
        const key = name + "@" + width + "x" + height + "#" + r + "," + g + "," + b;
        const found = rasters.get(key);
        if (found) {
            return found;
        }
        const image = imageOf(name);
        if (!image || !image.complete || image.naturalWidth === 0) {
            return null;
        }
        const made = document.createElement("canvas");
        made.width = width;
        made.height = height;
        const drawing = made.getContext("2d");
        drawing.drawImage(image, 0, 0, width, height);
        if (r !== 255 || g !== 255 || b !== 255) {
            drawing.globalCompositeOperation = "multiply";
            drawing.fillStyle = "rgb(" + r + "," + g + "," + b + ")";
            drawing.fillRect(0, 0, width, height);
            drawing.globalCompositeOperation = "destination-in";
            drawing.drawImage(image, 0, 0, width, height);
        }
        rasters.set(key, made);
        return made;
    }

    // Texts broken into lines that fit their box's width, at a font size.
    const layouts = new Map();
    const LINE_HEIGHT = 1.17; // of the font size
    // How far below the middle of its line a text's baseline sits, as the desktop's font lays
    // its lines out (its ascent above the baseline and descent below), of the font size.
    const BASELINE_BELOW_MIDDLE = 0.346;

    function fontOf(size) {
        return "bold " + size + "px 'DejaVu Sans', Verdana, sans-serif";
    }

    function linesOf(text, size, wrap) {
        const key = size + "/" + wrap + "/" + text;
        const found = layouts.get(key);
        if (found) {
            return found;
        }
        context.font = fontOf(size);
        const lines = [];
        for (const paragraph of text.split("\n")) {
            let line = "";
            for (const word of paragraph.split(" ")) {
                const longer = line === "" ? word : line + " " + word;
                if (line !== "" && context.measureText(longer).width > wrap) {
                    lines.push(line);
                    line = word;
                } else {
                    line = longer;
                }
            }
            lines.push(line);
        }
        if (layouts.size > 4000) {
            layouts.clear();
        }
        layouts.set(key, lines);
        return lines;
    }

    // The text at `size` or smaller, as large as lets it fit a box of `wrap` x `boxHeight`
    // pixels, as the desktop fits its texts: no word wider than the box and every line within
    // its height. Its size and lines.
    const fittings = new Map();

    function fitted(text, size, wrap, boxHeight) {
        const key = size + "/" + wrap + "/" + boxHeight + "/" + text;
        const found = fittings.get(key);
        if (found) {
            return found;
        }
        let fit = size;
        let lines = linesOf(text, fit, wrap);
        while (fit > 1) {
            context.font = fontOf(fit);
            const widest = Math.max(...text.split(/\s+/).map((word) => context.measureText(word).width));
            if (widest <= wrap && lines.length * fit * LINE_HEIGHT <= boxHeight) {
                break;
            }
            fit -= Math.max(1, Math.round(fit * 0.05));
            lines = linesOf(text, fit, wrap);
        }
        if (fittings.size > 4000) {
            fittings.clear();
        }
        const made = { size: Math.max(fit, 1), lines };
        fittings.set(key, made);
        return made;
    }

    let clipKey = null;

    function setClip(clip) {
        const key = clip ? clip.join(",") : null;
        if (key === clipKey) {
            return;
        }
        context.restore();
        context.save();
        if (clip) {
            context.beginPath();
            context.rect(clip[0], clip[1], clip[2], clip[3]);
            context.clip();
        }
        clipKey = key;
    }

    // Places the drawing about the rectangle's centre, turned clockwise by `angle` degrees.
    function place(x, y, w, h, angle) {
        if (angle === 0) {
            context.setTransform(1, 0, 0, 1, 0, 0);
            return;
        }
        const turn = (angle * Math.PI) / 180;
        const cos = Math.cos(turn);
        const sin = Math.sin(turn);
        const cx = x + w / 2;
        const cy = y + h / 2;
        context.setTransform(cos, sin, -sin, cos, cx - cos * cx + sin * cy, cy - sin * cx - cos * cy);
    }

    const PICTURE = 0;
    const NINE_SLICE = 1;
    const TEXT = 2;
    const FILL = 3;
    const PANEL_PICTURE_CORNER = 32;

    const canvasApi = {
        hasArt(name) {
            return imageOf(name) !== null;
        },
        begin(r, g, b) {
            context.save();
            clipKey = null;
            context.setTransform(1, 0, 0, 1, 0, 0);
            context.globalAlpha = 1;
            context.fillStyle = "rgb(" + r + "," + g + "," + b + ")";
            context.fillRect(0, 0, canvas.width, canvas.height);
            context.textBaseline = "alphabetic";
        },
        end() {
            context.restore();
            context.setTransform(1, 0, 0, 1, 0, 0);
        },
        item(kind, name, pixelWidth, pixelHeight, align, x, y, w, h, angle, r, g, b, a, clip, corner, caret) {
            if (a === 0) {
                return;
            }
            setClip(clip);
            place(x, y, w, h, angle);
            context.globalAlpha = a / 255;
            if (kind === FILL) {
                context.fillStyle = "rgb(" + r + "," + g + "," + b + ")";
                context.fillRect(x, y, w, h);
            } else if (kind === TEXT) {
                const { size, lines } = fitted(name, pixelHeight, pixelWidth, Math.max(1, Math.round(h)));
                context.font = fontOf(size);
                context.fillStyle = "rgb(" + r + "," + g + "," + b + ")";
                context.textAlign = align === 0 ? "left" : align === 2 ? "right" : "center";
                const left = align === 0 ? x : align === 2 ? x + w : x + w / 2;
                const step = size * LINE_HEIGHT;
                let middle = y + h / 2 - (step * (lines.length - 1)) / 2;
                for (const line of lines) {
                    context.fillText(line, left, middle + BASELINE_BELOW_MIDDLE * size);
                    middle += step;
                }
                if (caret) {
                    // A bar as tall as the font just after the last line, as the desktop draws it.
                    const last = lines[lines.length - 1];
                    const width = last === "" ? 0 : context.measureText(last).width;
                    const bar = Math.max(2, size / 14);
                    const end = align === 0 ? left + width : align === 2 ? left : left + width / 2;
                    context.fillRect(end + bar / 2, middle - step - size / 2, bar, size);
                }
            } else if (kind === NINE_SLICE) {
                const panel = raster(name, pixelWidth, pixelHeight, r, g, b);
                if (panel) {
                    const s = [0, PANEL_PICTURE_CORNER, pixelWidth - PANEL_PICTURE_CORNER, pixelWidth];
                    const dx = [x, x + corner, x + w - corner, x + w];
                    const dy = [y, y + corner, y + h - corner, y + h];
                    for (let row = 0; row < 3; ++row) {
                        for (let column = 0; column < 3; ++column) {
                            const dw = dx[column + 1] - dx[column];
                            const dh = dy[row + 1] - dy[row];
                            if (dw > 0 && dh > 0) {
                                context.drawImage(panel, s[column], s[row], s[column + 1] - s[column],
                                                  s[row + 1] - s[row], dx[column], dy[row], dw, dh);
                            }
                        }
                    }
                }
            } else if (kind === PICTURE) {
                const picture = raster(name, pixelWidth, pixelHeight, r, g, b);
                if (picture) {
                    context.drawImage(picture, x, y, w, h);
                }
            }
        },
    };

    // The canvas fills the phone's safe area at the screen's pixel ratio: its pixels, the
    // ratio, and where its top-left corner is on the page, in CSS pixels.
    function screen() {
        const ratio = window.devicePixelRatio || 1;
        const box = canvas.getBoundingClientRect();
        const width = Math.max(1, Math.round(box.width * ratio));
        const height = Math.max(1, Math.round(box.height * ratio));
        if (canvas.width !== width || canvas.height !== height) {
            canvas.width = width;
            canvas.height = height;
        }
        return [width, height, ratio, box.left, box.top];
    }

    // The browser's storage; a private window or a browser set to keep nothing refuses it.
    const storage = {
        problem() {
            try {
                const probe = STORAGE_PREFIX + "probe";
                window.localStorage.setItem(probe, "1");
                window.localStorage.removeItem(probe);
                return "";
            } catch (refused) {
                return "this browser does not let the game keep anything (" + refused.name + ")";
            }
        },
        read(key) {
            return window.localStorage.getItem(STORAGE_PREFIX + key);
        },
        write(key, text) {
            try {
                window.localStorage.setItem(STORAGE_PREFIX + key, text);
                return true;
            } catch (refused) {
                return false;
            }
        },
    };

    function deviceIdentifier() {
        const key = STORAGE_PREFIX + "device";
        try {
            let identifier = window.localStorage.getItem(key);
            if (!identifier) {
                identifier = "web-" + crypto.randomUUID();
                window.localStorage.setItem(key, identifier);
            }
            return identifier;
        } catch (refused) {
            return "web-" + crypto.randomUUID();
        }
    }

    // Sounds: one buffer per clip, one gain per voice. The browser starts the sound suspended
    // until the player first touches the page.
    const audio = (() => {
        let sound = null;
        const buffers = new Map();
        const voices = new Map();
        const played = [];
        function soundContext() {
            if (!sound && window.AudioContext) {
                sound = new AudioContext();
                const wake = () => {
                    if (sound.state === "suspended") {
                        sound.resume();
                    }
                };
                window.addEventListener("pointerdown", wake, { capture: true });
                window.addEventListener("touchstart", wake, { capture: true });
            }
            return sound;
        }
        function voiceOf(voice) {
            return voices.get(voice) || null;
        }
        return {
            played,
            open(voice) {
                const sounding = soundContext();
                if (!sounding) {
                    return;
                }
                const gain = sounding.createGain();
                gain.connect(sounding.destination);
                voices.set(voice, { gain, source: null, muted: false });
            },
            close(voice) {
                this.stop(voice);
                const held = voiceOf(voice);
                if (held) {
                    held.gain.disconnect();
                    voices.delete(voice);
                }
            },
            prepare(name, samples, rate) {
                const sounding = soundContext();
                if (!sounding) {
                    return;
                }
                const frames = samples.length / 2;
                const buffer = sounding.createBuffer(2, Math.max(frames, 1), rate);
                const left = buffer.getChannelData(0);
                const right = buffer.getChannelData(1);
                for (let i = 0; i < frames; ++i) {
                    left[i] = samples[2 * i] / 32768;
                    right[i] = samples[2 * i + 1] / 32768;
                }
                buffers.set(name, buffer);
            },
            play(voice, name, loop) {
                const held = voiceOf(voice);
                const buffer = buffers.get(name);
                if (!held || !buffer) {
                    return;
                }
                this.stop(voice);
                const source = sound.createBufferSource();
                source.buffer = buffer;
                source.loop = loop;
                source.connect(held.gain);
                source.start();
                held.source = source;
                played.push(name);
                if (played.length > 200) {
                    played.shift();
                }
            },
            stop(voice) {
                const held = voiceOf(voice);
                if (held && held.source) {
                    held.source.stop();
                    held.source.disconnect();
                    held.source = null;
                }
            },
            mute(voice, muted) {
                const held = voiceOf(voice);
                if (held) {
                    held.muted = muted;
                    held.gain.gain.value = muted ? 0 : 1;
                }
            },
        };
    })();

    // The account server that served the page, reached at the same origin. Requests go one after
    // another in the order they were made, and their answers wait in order until the game takes
    // them between frames.
    const accounts = (() => {
        const TIMEOUT = 10000; // milliseconds for one exchange
        const answered = [];
        let last = Promise.resolve();
        async function exchange(request, path, body) {
            const abort = new AbortController();
            const timer = setTimeout(() => abort.abort(), TIMEOUT);
            try {
                const answer = await fetch(path, {
                    method: "POST",
                    headers: { "Content-Type": "application/json" },
                    body,
                    cache: "no-store",
                    credentials: "same-origin",
                    signal: abort.signal,
                });
                answered.push({ request, status: answer.status, text: await answer.text() });
            } catch (failure) {
                const why = failure.name === "AbortError" ? "it did not answer in time" : String(failure.message || failure);
                answered.push({ request, status: 0, text: "The account server could not be reached: " + why });
            } finally {
                clearTimeout(timer);
            }
        }
        return {
            post(request, path, body) {
                last = last.then(() => exchange(request, path, body));
            },
            take() {
                return answered.shift() || null;
            },
        };
    })();

    // The room service of the server that served the page, over TLS when the page came so.
    function roomsUrl() {
        return (window.location.protocol === "https:" ? "wss://" : "ws://") + window.location.host + "/rooms";
    }

    // The keyboard for the game's text fields: typed text, the erase key and the enter key wait
    // until the game takes them between frames. While a field wants text a hidden input of the
    // page holds the focus, so that a phone shows its on-screen keyboard and typed text, pasted
    // text and composed characters all arrive as that input's text.
    const keyboard = (() => {
        // The game's key actions, in the order of its KeyAction.
        const TYPE = 0;
        const ERASE = 1;
        const CONFIRM = 2;
        const keys = [];
        const input = document.getElementById("keyboard");
        let wanted = false;
        function takeText() {
            if (input.value !== "") {
                keys.push({ action: TYPE, text: input.value });
                input.value = "";
            }
        }
        input.addEventListener("input", (event) => {
            if (!event.isComposing) {
                takeText();
            }
        });
        input.addEventListener("compositionend", takeText);
        input.addEventListener("beforeinput", (event) => {
            if (event.inputType === "deleteContentBackward") {
                event.preventDefault();
                keys.push({ action: ERASE, text: "" });
            } else if (event.inputType === "insertLineBreak") {
                event.preventDefault();
                keys.push({ action: CONFIRM, text: "" });
            }
        });
        window.addEventListener("keydown", (event) => {
            if (!wanted || event.isComposing) {
                return;
            }
            if (event.key === "Backspace") {
                event.preventDefault();
                keys.push({ action: ERASE, text: "" });
            } else if (event.key === "Enter") {
                event.preventDefault();
                keys.push({ action: CONFIRM, text: "" });
            } else if (event.target !== input && event.key.length === 1 && !event.ctrlKey && !event.metaKey) {
                // The input lost the focus (the page was clicked around it): the key still types.
                event.preventDefault();
                keys.push({ action: TYPE, text: event.key });
            }
        });
        return {
            // Whether a text field wants text, and whether it is a secret such as a password.
            want(wants, secret) {
                wanted = wants;
                input.type = secret ? "password" : "text";
                if (wants && document.activeElement !== input) {
                    input.focus({ preventScroll: true });
                } else if (!wants && document.activeElement === input) {
                    input.value = "";
                    input.blur();
                }
            },
            take() {
                return keys.shift() || null;
            },
        };
    })();

    // A line across the top of the page that the player cannot miss, until they tap it away.
    function notice(text) {
        const line = document.getElementById("notice");
        line.textContent = text;
        line.hidden = false;
        line.onclick = () => {
            line.hidden = true;
        };
    }

    return {
        // A copy of the text in the module's memory, which the caller frees.
        toHeap(text) {
            const size = lengthBytesUTF8(text) + 1;
            const copy = _malloc(size);
            stringToUTF8(text, copy, size);
            return copy;
        },
        canvas: canvasApi,
        screen,
        storage,
        deviceIdentifier,
        audio,
        accounts,
        roomsUrl,
        keyboard,
        notice,
        preloadArt() {
            preloadArt(ART_FOLDER);
        },
        artLoading() {
            return artPending > 0;
        },
        // The first frame with every picture in it has been drawn.
        ready() {
            window.tesselReadyAt = performance.now();
            if (Module.onTesselReady) {
                Module.onTesselReady();
            }
        },
    };
})();
