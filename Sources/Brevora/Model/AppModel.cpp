#include "Brevora/Model/AppModel.hpp"

#include <exception>
#include <string>
#include <utility>

#include "Brevora/Model/PaneSettings.hpp"
#include "Brevora/Services/AppLanguage.hpp"
#include "Brevora/Services/ClockEvents.hpp"
#include "Brevora/Model/ExerciseOverlay.hpp"
#include "Brevora/Services/HelperInstaller.hpp"
#include "Brevora/Services/MacSignalsReader.hpp"
#include "Brevora/Services/SoundPlayer.hpp"
#include "BrevoraCore/Analytics/BuildInfo.hpp"
#include "BrevoraCore/Catalogue/CatalogueLoading.hpp"
#include "BrevoraCore/Engine/MicRule.hpp"
#include "BrevoraCore/HookReceiver.hpp"
#include "BrevoraCore/Onboarding/OnboardingLog.hpp"
#include "BrevoraCore/Onboarding/OnboardingMeasures.hpp"
#include "BrevoraCore/Store/FileStore.hpp"
#include "BrevoraCore/Store/UserDefaults.hpp"
#include "BrevoraCore/Support/Error.hpp"
#include "BrevoraCore/Support/Log.hpp"
#include "BrevoraCore/Support/ResourceDirectory.hpp"

namespace brevora {

namespace {

// The parts no model runs correctly without, each named as a refusal names it. None is made up here: a stand-in
// would fail quietly (a main queue that nothing drains never writes the engine's files and holds every quit to its
// time limit; a stand-in clock would miss the system's wakes, a stand-in player would be the process's own).
void requireParts(const AppEnvironment& environment) {
    const std::pair<bool, const char*> parts[] = {
        {environment.mainExecutor != nullptr, "a main queue"},
        {environment.scheduler != nullptr, "a scheduler"},
        {environment.soundPlayer != nullptr, "a sound player"},
        {environment.defaults != nullptr, "a settings store"},
        {environment.overlay != nullptr, "an overlay"},
        {environment.systemEvents != nullptr, "system events"},
        {environment.clockEvents != nullptr, "clock events"},
        {environment.desk != nullptr, "a desk reader"},
        {environment.announcer != nullptr, "an announcer"},
    };
    for (const auto& [present, part] : parts)
        if (!present) throw Error(std::string("The app model needs ") + part);
}

// What interrupted writes of earlier runs left: the settings' and every support-folder store's, the chime's, and
// our edits' beside each agent's file. Before this run's own writes; a settings write already on its way is waited
// for first, so its new file is never taken.
void removeTemporaryFiles(UserDefaults& defaults, const FileLayout& layout, const SoundPlayer& sound,
                          const HookInstaller& installer) {
    const auto reported = [](const std::function<void()>& removal) {
        try {
            removal();
        } catch (const std::exception& error) {
            Log::error(std::string("Temporary files: ") + error.what());
        }
    };
    reported([&] {
        if (auto* file = dynamic_cast<FileUserDefaults*>(&defaults)) {
            file->flush(1);
            const std::string names[] = {file->path().filename().string()};
            FileStore::removeTemporaryFiles(file->path().parent_path(), names);
        }
        layout.removeTemporaryFiles();
    });
    reported([&] { sound.removeLeftovers(); });
    for (const Agent agent : allCases<Agent>()) reported([&] { installer.removeLeftovers(agent); });
}

} // namespace

std::shared_ptr<AppModel> AppModel::make(AppEnvironment environment) {
    requireParts(environment);
    auto model = std::make_shared<AppModel>(Private{}, std::move(environment));
    // Weak references exist only once the model is shared.
    model->engine_->watchOverlay();
    if (model->watchAssistiveTech_)
        model->watchAssistiveTech_([weak = model->weak()] {
            if (const auto self = weak.lock()) self->engineSettingsChanged();
        });
    return model;
}

AppModel::AppModel(Private, AppEnvironment environment)
    : currentCalendar_(environment.calendar),
      calendar_(currentCalendar_()),
      settings_(UserSettings::defaults(calendar_)),
      catalogue_(std::move(environment.catalogue)),
      overlay_(std::move(environment.overlay)),
      defaults_(std::move(environment.defaults)),
      store_(defaults_),
      layout_(std::move(environment.layout)),
      installLocation_(environment.installLocation),
      runsFromBuildTree_(environment.runsFromBuildTree),
      readLoginItemStatus_(std::move(environment.loginItemStatus)),
      writeLoginItem_(std::move(environment.setLoginItem)),
      installer_(environment.home, HelperInstaller::installedPath(layout_.root()).string(),
                 std::move(environment.agentVariables)),
      systemEvents_(std::move(environment.systemEvents)),
      clockEvents_(std::move(environment.clockEvents)),
      // Before the scheduler moves into the model.
      logicalDay_(environment.scheduler->now(), calendar_),
      main_(std::move(environment.mainExecutor)),
      scheduler_(std::move(environment.scheduler)),
      signals_(std::move(environment.desk)),
      soundPlayer_(environment.soundPlayer),
      announcer_(std::move(environment.announcer)),
      assistiveTech_(std::move(environment.assistiveTech)),
      watchAssistiveTech_(std::move(environment.watchAssistiveTech)),
      socket_(std::move(environment.socket)),
      bundledTool_(std::move(environment.bundledTool)),
      watchDescriptor_(std::move(environment.watchDescriptor)),
      writerClock_(std::move(environment.writerClock)),
      beep_(std::move(environment.beep)), alert_(std::move(environment.alert)),
      openInTerminal_(std::move(environment.openInTerminal)),
      requestTermination_(std::move(environment.requestTermination)) {
    const Date start = now();
    settings_ = store_.load(calendar_, layout_.arePromptsOff());
    // A build folder's program goes with its next clean build, so an entry would soon start nothing.
    if (runsFromBuildTree_ && !defaults_->value("openAtLogin")) settings_.openAtLogin = false;
    settings_.removeExpiredHides(start);
    soundPlayer_->chimeEnabled = settings_.sound;

    if (environment.recordsAnalytics) {
        const auto build = BuildInfo::shipped();
        analytics_ = Analytics::make(Analytics::Setup{
            .defaults = defaults_,
            .store = layout_.analyticsQueueStore(),
            .sender = std::move(environment.analyticsSender),
            .enabled = settings_.shareUsageData,
            .scheduler = scheduler_,
            .main = main_,
            .context =
                [build] {
                    return AnalyticsContext::current(build, AppEnvironment::isDebugBuild()
                                                                ? AnalyticsContext::BuildKind::debug
                                                                : AnalyticsContext::BuildKind::release);
                },
            .makeUUID = UUID::random,
            .writerDelay = 2,
            .writerClock = writerClock_,
        });
    } else {
        analytics_ = Analytics::inert(scheduler_);
    }

    agents_ = std::make_unique<AgentConnections>(notices(), AgentConnections::Setup{
                                                             .defaults = *defaults_,
                                                             .installer = installer_,
                                                             .announcer = announcer_,
                                                             .analytics = analytics_,
                                                             .temporaryCopy = isTemporaryCopy(),
                                                         });
    overlay_->setStopMessage(catalogue_ ? std::optional(catalogue_->rules().global.stopMessage) : std::nullopt);
    panes_ = std::make_unique<PaneSettings>(*this, announcer_, scheduler_);
    engine_ = std::make_unique<EngineHost>(notices(), EngineHost::Setup{
                                                      .overlay = overlay_,
                                                      .scheduler = scheduler_,
                                                      .main = main_,
                                                      .soundPlayer = soundPlayer_,
                                                      .analytics = analytics_,
                                                      .agents = agents_.get(),
                                                      .writerDelay = environment.writerDelay,
                                                      .writerClock = writerClock_,
                                                  });
}

// The receiver's and the writers' callbacks hold the model weakly, so nothing reaches a model that is gone.
AppModel::~AppModel() = default;

std::optional<Catalogue> AppModel::loadCatalogue() {
    return brevora::loadCatalogue(resourceDirectory(), AppLanguage::locale());
}

AppModel::Observation::Observation(Observation&& other) noexcept
    : model_(std::exchange(other.model_, {})), id_(other.id_) {}

AppModel::Observation& AppModel::Observation::operator=(Observation&& other) noexcept {
    if (this != &other) {
        stop();
        model_ = std::exchange(other.model_, {});
        id_ = other.id_;
    }
    return *this;
}

void AppModel::Observation::stop() {
    if (const auto model = std::exchange(model_, {}).lock()) model->observers_.erase(id_);
}

AppModel::Observation AppModel::observe(Observer observer) {
    observers_.emplace(++lastObserver_, std::move(observer));
    return Observation(weak(), lastObserver_);
}

void AppModel::notify(Field field) {
    // An observer may add another, which hears the next change, or stop any, itself included: each runs from a
    // copy, and the next is looked up afresh.
    const std::uint64_t last = lastObserver_;
    for (auto it = observers_.begin(); it != observers_.end() && it->first <= last;) {
        const std::uint64_t id = it->first;
        const Observer observer = it->second;
        observer(field);
        it = observers_.upper_bound(id);
    }
}

void AppModel::start() {
    if (started_) return;
    started_ = true;
    if (!isTemporaryCopy()) removeTemporaryFiles(*defaults_, layout_, *soundPlayer_, installer_);
    analytics_->launched(settings_.onboarding == OnboardingStep::finished);

    if (isTemporaryCopy()) {
        Log::info("Running from removable media: nothing is written until it is installed");
    } else {
        soundPlayer_->prepare();
        soundPlayer_->isOnCall = [weak = weak()] {
            const auto self = weak.lock();
            return self && self->isOnCall();
        };
        if (bundledTool_) HelperInstaller::installIfNeeded(*bundledTool_, layout_.root());
        startEngine();
        openSocket();
    }

    agents_->start();
    refreshLoginItem();
    observeClocks();
    observeSystem();
    armTransitionTimer();
    noteActive();
    if (const auto shell = this->shell.lock()) shell->developerReturned(ReturnMoment::launch);
}

void AppModel::startEngine() {
    if (!catalogue_) {
        Log::error("No catalogue in the bundle: no exercise can be presented");
        return;
    }
    bool saltIsNew = false;
    try {
        const auto reading = layout_.readOrCreateSalt();
        saltIsNew = reading.isNew;
        // The sketches of the prompts seen so far were made with the salt that was lost.
        if (reading.replaced)
            Log::error(layout_.salt().string() + " held no prompt salt (" + *reading.replaced +
                       "): a new salt replaced it");
    } catch (const std::exception& error) {
        Log::error(std::string("Salt: ") + error.what());
    }
    engine_->start(*catalogue_, layout_, saltIsNew, !settings_.usePromptText);
}

void AppModel::openSocket() {
    try {
        receiver_ = std::make_unique<HookReceiver>(socket_);
    } catch (const std::exception& error) {
        Log::error(std::string("Hook socket unavailable: ") + error.what());
        return;
    }
    if (!watchDescriptor_) return;
    receiverWatch_ = watchDescriptor_(receiver_->descriptor(), [weak = weak()] {
        const auto self = weak.lock();
        if (!self || !self->receiver_) return;
        for (const HookEvent& event : self->receiver_->drain()) self->handle(event);
    });
}

void AppModel::flushForQuit(std::function<void()> done) {
    auto analytics = analytics_;
    // The engine's files first, then the analytics queue.
    engine_->flushForQuit([analytics, done = std::move(done)]() mutable { analytics->flushForQuit(std::move(done)); });
}

void AppModel::closeForQuit() {
    // The watch first: it must not outlive the descriptor it watches.
    receiverWatch_.reset();
    receiver_.reset();
    // As long as the settings suite's own end would wait for them.
    if (auto* file = dynamic_cast<FileUserDefaults*>(defaults_.get())) file->flush(2);
}

BetaExport AppModel::betaExport(Date at) const {
    const auto appVersion = BuildInfo::shipped().text("CFBundleShortVersionString").value_or("0");
    const History history = driver() ? driver()->engine().state.history : History{};
    auto log = OnboardingLog::Store(*defaults_).load();
    return BetaExport(history, appVersion, at, onboardingMeasures(log, history, calendar_, at));
}

void AppModel::noteUpdates(bool configured, bool automatic) {
    store(updatesConfigured_, configured, Field::updatesConfigured);
    store(automaticUpdates_, automatic, Field::automaticUpdates);
}

bool AppModel::isOnCall() {
    // The rule's bookkeeping is thrown away: only the engine's own samples move its memory.
    auto micOnSince = driver() ? driver()->engine().state.micOnSince : std::map<std::string, Date>{};
    return MicRule::onCall(signals_->micCaptures(), micOnSince, now());
}

} // namespace brevora
